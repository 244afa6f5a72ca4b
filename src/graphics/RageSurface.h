#pragma once
// An image in memory: rows of packed pixels described by bit masks, or by a
// palette for 8-bit pixels.

#include <cstdint>

struct RageSurfaceColor
{
	uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct RageSurfacePalette
{
	RageSurfaceColor colors[256];
	int32_t ncolors = 0;
};

struct RageSurfaceFormat
{
	RageSurfaceFormat() = default;
	RageSurfaceFormat(const RageSurfaceFormat &other);
	RageSurfaceFormat &operator=(const RageSurfaceFormat &) = delete;
	~RageSurfaceFormat();

	// Sets the layout; 8 bits get a palette of 256 black, transparent entries.
	void Init(int bpp, uint32_t rMask, uint32_t gMask, uint32_t bMask, uint32_t aMask);
	// Red, green and blue bytes of a pixel value.
	void GetRGB(uint32_t val, uint8_t *r, uint8_t *g, uint8_t *b) const;

	int32_t BytesPerPixel = 0;
	int32_t BitsPerPixel = 0;
	uint32_t Mask[4] = {};
	uint32_t Shift[4] = {};
	uint32_t Loss[4] = {};
	RageSurfacePalette *palette = nullptr;
};

class RageSurface
{
public:
	RageSurface() = default;
	RageSurface(const RageSurface &) = delete;
	RageSurface &operator=(const RageSurface &) = delete;
	~RageSurface();

	// The value of pixel (x, y), read least significant byte first.
	uint32_t GetPixel(int x, int y) const;
	void SetPixel(int x, int y, uint32_t value);

	RageSurfaceFormat fmt;
	RageSurfaceFormat *format = &fmt;
	uint8_t *pixels = nullptr;
	bool pixels_owned = true;
	int32_t w = 0, h = 0, pitch = 0;
};

// A new surface owning fresh, unwritten pixel memory of h * pitch bytes.
RageSurface *CreateSurface(int width, int height, int bpp, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                           uint32_t aMask);
// A new surface over memory the caller keeps owning.
RageSurface *CreateSurfaceFrom(int width, int height, int bpp, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                               uint32_t aMask, uint8_t *pPixels, uint32_t pitch);
