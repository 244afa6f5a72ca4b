#pragma once
// Scaling of surfaces, in passes of at most a factor of 2 per axis, each a
// two-tap filter with 8.24 fixed-point weights.

#include <cstdint>
#include <vector>

class RageSurface;

namespace RageSurfaceUtils
{
	// Where one destination position along an axis samples the source: weight w
	// (of 2^24) for p0, the rest for p1.
	struct ZoomSample
	{
		int p0 = 0;
		int p1 = 0;
		uint32_t w = 0;
	};

	// One sample per destination position, scaling `sourceSize` to `destSize`.
	std::vector<ZoomSample> ComputeZoomSamples(int sourceSize, int destSize);

	// Replaces the surface by a 32-bit copy of width x height (the old one is
	// deleted); a width or height of 0 or less is fatal. Nothing happens for no
	// surface or one of that size already. Surfaces of other than 4 bytes per
	// pixel become RGBA first.
	void Zoom(RageSurface *&src, int width, int height);
}
