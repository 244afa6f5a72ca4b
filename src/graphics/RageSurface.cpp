#include "RageSurface.h"

#include <cstring>

RageSurfaceFormat::RageSurfaceFormat(const RageSurfaceFormat &other)
	: BytesPerPixel(other.BytesPerPixel), BitsPerPixel(other.BitsPerPixel)
{
	memcpy(Mask, other.Mask, sizeof(Mask));
	memcpy(Shift, other.Shift, sizeof(Shift));
	memcpy(Loss, other.Loss, sizeof(Loss));
	if (other.palette != nullptr)
		palette = new RageSurfacePalette(*other.palette);
}

RageSurfaceFormat::~RageSurfaceFormat()
{
	delete palette;
}

void RageSurfaceFormat::Init(int bpp, uint32_t rMask, uint32_t gMask, uint32_t bMask, uint32_t aMask)
{
	BitsPerPixel = bpp;
	BytesPerPixel = bpp / 8;
	if (BytesPerPixel == 1)
	{
		for (int i = 0; i < 4; ++i)
		{
			Mask[i] = 0;
			Shift[i] = 0;
			Loss[i] = 0;
		}
		delete palette;
		palette = new RageSurfacePalette;
		palette->ncolors = 256;
		return;
	}

	const uint32_t masks[4] = {rMask, gMask, bMask, aMask};
	for (int i = 0; i < 4; ++i)
	{
		uint32_t m = masks[i];
		Mask[i] = m;
		if (m == 0)
		{
			Shift[i] = 0;
			Loss[i] = 8;
			continue;
		}
		uint32_t shift = 0;
		while ((m & 1) == 0)
		{
			m >>= 1;
			++shift;
		}
		uint32_t bits = 0;
		while ((m & 1) != 0)
		{
			m >>= 1;
			++bits;
		}
		Shift[i] = shift;
		Loss[i] = static_cast<uint8_t>(8 - bits);
	}
}

void RageSurfaceFormat::GetRGB(uint32_t val, uint8_t *r, uint8_t *g, uint8_t *b) const
{
	if (BytesPerPixel == 1)
	{
		const RageSurfaceColor &c = palette->colors[val & 0xFF];
		*r = c.r;
		*g = c.g;
		*b = c.b;
		return;
	}
	uint8_t *out[3] = {r, g, b};
	for (int i = 0; i < 3; ++i)
		*out[i] = static_cast<uint8_t>(((val & Mask[i]) >> Shift[i]) << Loss[i]);
}

RageSurface::~RageSurface()
{
	if (pixels_owned)
		delete[] pixels;
}

uint32_t RageSurface::GetPixel(int x, int y) const
{
	const uint8_t *p = pixels + y * pitch + x * format->BytesPerPixel;
	uint32_t val = 0;
	for (int i = 0; i < format->BytesPerPixel; ++i)
		val |= static_cast<uint32_t>(p[i]) << (8 * i);
	return val;
}

void RageSurface::SetPixel(int x, int y, uint32_t value)
{
	uint8_t *p = pixels + y * pitch + x * format->BytesPerPixel;
	for (int i = 0; i < format->BytesPerPixel; ++i)
		p[i] = static_cast<uint8_t>(value >> (8 * i));
}

RageSurface *CreateSurface(int width, int height, int bpp, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                           uint32_t aMask)
{
	auto *img = new RageSurface;
	img->format->Init(bpp, rMask, gMask, bMask, aMask);
	img->w = width;
	img->h = height;
	img->pitch = width * bpp / 8;
	img->pixels = new uint8_t[static_cast<size_t>(img->pitch) * height];
	img->pixels_owned = true;
	return img;
}

RageSurface *CreateSurfaceFrom(int width, int height, int bpp, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                               uint32_t aMask, uint8_t *pPixels, uint32_t pitch)
{
	auto *img = new RageSurface;
	img->format->Init(bpp, rMask, gMask, bMask, aMask);
	img->w = width;
	img->h = height;
	img->pitch = static_cast<int32_t>(pitch);
	img->pixels = pPixels;
	img->pixels_owned = false;
	return img;
}
