#pragma once
// The renderer's vertex record: 36 bytes, as the vertex arrays are fed to the
// graphics API.

#include "RageMath.h"

#include <cstdint>

// Colour channels in memory order blue, green, red, alpha.
struct VertexColor
{
	uint8_t b = 0, g = 0, r = 0, a = 0;
	VertexColor() = default;
	VertexColor(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : b(b_), g(g_), r(r_), a(a_) {}
};

struct SpriteVertex
{
	Vector3 p;     // position
	Vector3 n;     // normal
	VertexColor c; // colour
	Vector2 t;     // texture coordinates
};
static_assert(sizeof(SpriteVertex) == 36, "vertex arrays have a stride of 36 bytes");
