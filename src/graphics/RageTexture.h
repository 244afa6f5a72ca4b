#pragma once
// The base of everything the renderer draws with as a texture. Least form:
// the reference count, the key, the sizes and one frame covering the
// picture.

#include <cstdint>
#include <string>
#include <vector>

#include "RageDisplay.h"
#include "RageTextureKey.h"

class RageTexture
{
public:
	explicit RageTexture(const RageTextureKey &key) : m_Key(key) {}
	virtual ~RageTexture() = default;
	RageTexture(const RageTexture &) = delete;
	RageTexture &operator=(const RageTexture &) = delete;

	virtual void Update(float) {}
	// Recreates the renderer texture from the source.
	virtual void Reload() {}
	// Forgets the renderer handle without freeing it: the renderer lost it.
	virtual void Invalidate() {}
	virtual TextureHandle GetTextureHandle() const = 0;
	// One frame covering the image part of the texture.
	virtual void BuildFrameRects();

	int GetSourceWidth() const { return m_iSourceWidth; }
	int GetSourceHeight() const { return m_iSourceHeight; }
	int GetTextureWidth() const { return m_iTextureWidth; }
	int GetTextureHeight() const { return m_iTextureHeight; }
	int GetImageWidth() const { return m_iImageWidth; }
	int GetImageHeight() const { return m_iImageHeight; }
	int GetNumFrames() const { return m_iFramesAcross * m_iFramesDown; }
	const std::string &GetPath() const { return m_Key.filename; }
	const RageTextureKey &GetKey() const { return m_Key; }

	struct FrameRect
	{
		float left = 0, top = 0, right = 0, bottom = 0;
	};
	const std::vector<FrameRect> &GetFrameRects() const { return m_FrameRects; }

	int32_t m_iRefCount = 1;
	bool m_bUsed = false;

protected:
	RageTextureKey m_Key;
	int32_t m_iSourceWidth = 0, m_iSourceHeight = 0;
	int32_t m_iTextureWidth = 0, m_iTextureHeight = 0;
	int32_t m_iImageWidth = 0, m_iImageHeight = 0;
	int32_t m_iFramesAcross = 1, m_iFramesDown = 1;
	std::vector<FrameRect> m_FrameRects;
};
