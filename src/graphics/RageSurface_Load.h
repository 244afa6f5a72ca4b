#pragma once
// Loading a picture file into a surface.

#include <string>

class RageSurface;

namespace RageSurface_Load
{
	// A 32-bit RGBA surface of the picture at the virtual path (PNG, JPEG,
	// BMP, GIF, TGA); null, with a warning in the log, when it cannot be read
	// or its header claims more than 16384 pixels a side or 64 megapixels.
	RageSurface *LoadFile(const std::string &sPath);
}
