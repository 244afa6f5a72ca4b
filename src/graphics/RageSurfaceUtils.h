#pragma once
// Copying and flipping surfaces.

class RageSurface;

namespace RageSurfaceUtils
{
	// Copies the top-left rectangle shared by both surfaces (no wider than
	// `width` and no taller than `height` when those are given) from src to dst,
	// converting the pixel format when the two differ. A paletted destination
	// takes the source's palette indices when the source is paletted too.
	void Blit(const RageSurface *src, RageSurface *dst, int width = -1, int height = -1);

	// Swaps the rows top to bottom in place.
	void FlipVertically(RageSurface *img);
}
