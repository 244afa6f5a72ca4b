#include "RageSurfaceUtils.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "RageSurface.h"

namespace
{
	struct Rgba
	{
		uint8_t c[4];
	};

	// A channel of `bits` bits widened to 8 bits, full scale to 255.
	uint8_t Widen(uint32_t v, uint32_t loss)
	{
		const uint32_t bits = 8 - loss;
		if (bits >= 8)
			return static_cast<uint8_t>(v);
		const uint32_t max = (1u << bits) - 1;
		return static_cast<uint8_t>((v * 255 + max / 2) / max);
	}

	Rgba Decode(const RageSurfaceFormat &fmt, uint32_t pixel)
	{
		Rgba out{};
		if (fmt.BytesPerPixel == 1)
		{
			const RageSurfaceColor &col = fmt.palette->colors[pixel & 0xFF];
			out.c[0] = col.r;
			out.c[1] = col.g;
			out.c[2] = col.b;
			out.c[3] = col.a;
			return out;
		}
		for (int i = 0; i < 4; ++i)
		{
			if (fmt.Mask[i] == 0)
				out.c[i] = (i == 3) ? 255 : 0;
			else
				out.c[i] = Widen((pixel & fmt.Mask[i]) >> fmt.Shift[i], fmt.Loss[i]);
		}
		return out;
	}

	uint32_t Encode(const RageSurfaceFormat &fmt, const Rgba &c)
	{
		uint32_t pixel = 0;
		for (int i = 0; i < 4; ++i)
			if (fmt.Mask[i] != 0)
				pixel |= (static_cast<uint32_t>(c.c[i] >> fmt.Loss[i]) << fmt.Shift[i]) & fmt.Mask[i];
		return pixel;
	}

	bool SameFormat(const RageSurfaceFormat &a, const RageSurfaceFormat &b)
	{
		if (a.BitsPerPixel != b.BitsPerPixel)
			return false;
		if (a.BytesPerPixel == 1)
			return a.palette != nullptr && b.palette != nullptr &&
			       memcmp(a.palette->colors, b.palette->colors, sizeof(a.palette->colors)) == 0;
		return std::equal(a.Mask, a.Mask + 4, b.Mask);
	}
}

void RageSurfaceUtils::Blit(const RageSurface *src, RageSurface *dst, int width, int height)
{
	int w = std::min(src->w, dst->w);
	int h = std::min(src->h, dst->h);
	if (width >= 0)
		w = std::min(w, width);
	if (height >= 0)
		h = std::min(h, height);
	if (w <= 0 || h <= 0 || src->pixels == nullptr || dst->pixels == nullptr)
		return;

	const RageSurfaceFormat &sf = *src->format;
	const RageSurfaceFormat &df = *dst->format;
	const bool bIndexCopy = sf.BytesPerPixel == 1 && df.BytesPerPixel == 1;
	if (SameFormat(sf, df) || bIndexCopy)
	{
		for (int y = 0; y < h; ++y)
			memcpy(dst->pixels + y * dst->pitch, src->pixels + y * src->pitch,
			       static_cast<size_t>(w) * sf.BytesPerPixel);
		if (bIndexCopy && !SameFormat(sf, df))
			*df.palette = *sf.palette;
		return;
	}

	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
			dst->SetPixel(x, y, Encode(df, Decode(sf, src->GetPixel(x, y))));
}

void RageSurfaceUtils::FlipVertically(RageSurface *img)
{
	if (img->pixels == nullptr || img->h < 2)
		return;
	const size_t pitch = static_cast<size_t>(img->pitch);
	std::vector<uint8_t> row(pitch);
	for (int y = 0; y < img->h / 2; ++y)
	{
		uint8_t *a = img->pixels + y * pitch;
		uint8_t *b = img->pixels + (img->h - 1 - y) * pitch;
		memcpy(row.data(), a, pitch);
		memcpy(a, b, pitch);
		memcpy(b, row.data(), pitch);
	}
}
