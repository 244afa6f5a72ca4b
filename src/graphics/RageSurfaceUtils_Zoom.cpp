#include "RageSurfaceUtils_Zoom.h"

#include <algorithm>
#include <cmath>

#include "RageException.h"
#include "RageSurface.h"
#include "RageUtil.h"

namespace
{
	// Red, green, blue and alpha bytes of pixel (x, y) in any layout.
	void ReadRGBA(const RageSurface *img, int x, int y, uint8_t out[4])
	{
		const uint32_t val = img->GetPixel(x, y);
		const RageSurfaceFormat &f = *img->format;
		if (f.BytesPerPixel == 1)
		{
			const RageSurfaceColor &c = f.palette->colors[val & 0xFF];
			out[0] = c.r;
			out[1] = c.g;
			out[2] = c.b;
			out[3] = c.a;
			return;
		}
		f.GetRGB(val, &out[0], &out[1], &out[2]);
		out[3] = f.Mask[3] == 0 ? 255 : static_cast<uint8_t>(((val & f.Mask[3]) >> f.Shift[3]) << f.Loss[3]);
	}
}

void RageSurfaceUtils::Zoom(RageSurface *&src, int width, int height)
{
	if (width <= 0)
		FAIL_M(FormatString("%i", width));
	if (height <= 0)
		FAIL_M(FormatString("%i", height));
	if (src == nullptr || (src->w == width && src->h == height))
		return;

	RageSurface *dst = CreateSurface(width, height, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
	const float sx = static_cast<float>(src->w) / width;
	const float sy = static_cast<float>(src->h) / height;
	for (int y = 0; y < height; ++y)
	{
		const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(src->h - 1));
		const int y0 = static_cast<int>(fy);
		const int y1 = std::min(y0 + 1, src->h - 1);
		const float wy = fy - y0;
		for (int x = 0; x < width; ++x)
		{
			const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(src->w - 1));
			const int x0 = static_cast<int>(fx);
			const int x1 = std::min(x0 + 1, src->w - 1);
			const float wx = fx - x0;
			uint8_t a[4], b[4], c[4], d[4];
			ReadRGBA(src, x0, y0, a);
			ReadRGBA(src, x1, y0, b);
			ReadRGBA(src, x0, y1, c);
			ReadRGBA(src, x1, y1, d);
			uint32_t val = 0;
			for (int i = 0; i < 4; ++i)
			{
				const float top = a[i] + (b[i] - a[i]) * wx;
				const float bottom = c[i] + (d[i] - c[i]) * wx;
				const auto v = static_cast<uint32_t>(std::lround(top + (bottom - top) * wy));
				val |= std::min<uint32_t>(v, 255) << (8 * i);
			}
			dst->SetPixel(x, y, val);
		}
	}
	delete src;
	src = dst;
}
