#pragma once
// What identifies a texture: its path and how it is to be loaded. Least
// form: the fields and their defaults.

#include <cstdint>
#include <string>

enum TexturePolicy
{
	TexturePolicy_Volatile,
	TexturePolicy_Default
};

struct RageTextureKey
{
	std::string filename;
	int32_t maxSize = 2048;
	bool mipmaps = false;
	int32_t alphaBits = 4;
	int32_t grayscaleBits = -1;
	int32_t colorDepth = -1;
	bool dither = false;
	bool stretch = false;
	bool magentaColorKey = false;
	std::string hints;
	TexturePolicy policy = TexturePolicy_Default;

	// Every field but the file name back to its default.
	void Init();
	// Stores the path, collapsed.
	void SetFilename(const std::string &sPath);
};
