#include "RageSurfaceUtils_Zoom.h"

#include <algorithm>
#include <cmath>

#include "RageException.h"
#include "RageSurface.h"
#include "RageSurfaceUtils.h"
#include "RageUtil.h"

namespace
{
	constexpr uint32_t ONE = 1u << 24;

	int ClampIndex(int i, int size)
	{
		return std::clamp(i, 0, size - 1);
	}

	// Red, green, blue, alpha bytes in memory order.
	void ConvertToRGBA(RageSurface *&img)
	{
		RageSurface *dst = CreateSurface(img->w, img->h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
		RageSurfaceUtils::Blit(img, dst);
		delete img;
		img = dst;
	}

	// One pass: every byte of every pixel filtered the same way, channels unseen.
	RageSurface *ZoomPass(const RageSurface *src, int width, int height)
	{
		const RageSurfaceFormat &f = *src->format;
		RageSurface *dst = CreateSurface(width, height, 32, f.Mask[0], f.Mask[1], f.Mask[2], f.Mask[3]);
		const std::vector<RageSurfaceUtils::ZoomSample> cols = RageSurfaceUtils::ComputeZoomSamples(src->w, width);
		const std::vector<RageSurfaceUtils::ZoomSample> rows = RageSurfaceUtils::ComputeZoomSamples(src->h, height);

		for (int y = 0; y < height; ++y)
		{
			const RageSurfaceUtils::ZoomSample &r = rows[y];
			const uint8_t *row0 = src->pixels + static_cast<size_t>(r.p0) * src->pitch;
			const uint8_t *row1 = src->pixels + static_cast<size_t>(r.p1) * src->pitch;
			uint8_t *out = dst->pixels + static_cast<size_t>(y) * dst->pitch;
			for (int x = 0; x < width; ++x)
			{
				const RageSurfaceUtils::ZoomSample &c = cols[x];
				for (int j = 0; j < 4; ++j)
				{
					const uint32_t top = (c.w * row0[c.p0 * 4 + j] + (ONE - c.w) * row0[c.p1 * 4 + j]) >> 24;
					const uint32_t bottom = (c.w * row1[c.p0 * 4 + j] + (ONE - c.w) * row1[c.p1 * 4 + j]) >> 24;
					out[x * 4 + j] = static_cast<uint8_t>(((ONE - r.w) * bottom + r.w * top + (ONE / 2)) >> 24);
				}
			}
		}
		return dst;
	}

	// The next pass's size along one axis: at most a factor of 2 either way.
	int NextSize(int size, int target)
	{
		const float factor = std::clamp(static_cast<float>(target) / size, 0.5f, 2.0f);
		return static_cast<int>(std::nearbyint(size * factor));
	}
}

std::vector<RageSurfaceUtils::ZoomSample> RageSurfaceUtils::ComputeZoomSamples(int s, int d)
{
	std::vector<ZoomSample> out(d);
	if (s < d)
	{
		// The end positions land exactly on the source's first and last pixels.
		const float step = static_cast<float>(s - 1) / static_cast<float>(d - 1);
		for (int i = 0; i < d; ++i)
		{
			const float p = i * step;
			out[i].p0 = ClampIndex(static_cast<int>(p), s);
			out[i].p1 = ClampIndex(static_cast<int>(p + 1), s);
			out[i].w = static_cast<uint32_t>((1 - (p - std::floor(p))) * 16777216.0f);
		}
		return out;
	}

	// Two source pixels a quarter step either side of the destination centre.
	const float step = static_cast<float>(s) / static_cast<float>(d);
	const float q = 0.25f * step;
	for (int i = 0; i < d; ++i)
	{
		const float c = i * step + 0.5f * step;
		const int p0 = ClampIndex(static_cast<int>(c - q), s);
		const int p1 = ClampIndex(static_cast<int>(c + q), s);
		out[i].p0 = p0;
		out[i].p1 = p1;
		if (p0 == p1)
			out[i].w = ONE;
		else
		{
			const float w = 1 - (c - (p0 + 0.5f)) / static_cast<float>(p1 - p0);
			out[i].w = static_cast<uint32_t>(std::clamp(w, 0.0f, 1.0f) * 16777216.0f);
		}
	}
	return out;
}

void RageSurfaceUtils::Zoom(RageSurface *&src, int width, int height)
{
	if (width <= 0)
		FAIL_M(FormatString("%i", width));
	if (height <= 0)
		FAIL_M(FormatString("%i", height));
	if (src == nullptr || (src->w == width && src->h == height))
		return;

	if (src->format->BytesPerPixel != 4)
		ConvertToRGBA(src);

	while (src->w != width || src->h != height)
	{
		RageSurface *next = ZoomPass(src, NextSize(src->w, width), NextSize(src->h, height));
		delete src;
		src = next;
	}
}
