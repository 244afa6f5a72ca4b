#pragma once
// Scaling of surfaces.

class RageSurface;

namespace RageSurfaceUtils
{
	// Replaces the surface by a 32-bit RGBA copy of width x height, filtered
	// bilinearly; a width or height of 0 or less is fatal. Nothing happens for
	// no surface or one of that size already.
	void Zoom(RageSurface *&src, int width, int height);
}
