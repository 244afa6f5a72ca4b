#pragma once
// The blend factors and equation each BlendMode stands for, shared by the
// OpenGL and OpenGL ES 2 renderers.

#include "RenderStates.h"

struct GlBlendFactors
{
	unsigned srcRGB, dstRGB, srcAlpha, dstAlpha;
};

// The factors of a valid mode (callers check the range first).
const GlBlendFactors &GetGlBlendFactors(BlendMode mode);
// GL_FUNC_REVERSE_SUBTRACT for Subtract, GL_FUNC_SUBTRACT for InvertDest, else GL_FUNC_ADD.
unsigned GetGlBlendEquation(BlendMode mode);
