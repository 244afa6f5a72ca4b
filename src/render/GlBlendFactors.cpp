#include "GlBlendFactors.h"
#include <GL/glew.h>

namespace
{
	const GlBlendFactors g_blendModes[NUM_BlendMode] = {
		{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, // Normal
		{GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},                 // Add
		{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, // Subtract
		{GL_ZERO, GL_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},                // Modulate
		{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO},                                     // CopySrc
		{GL_ZERO, GL_ONE, GL_ZERO, GL_SRC_ALPHA},                               // AlphaMask
		{GL_ZERO, GL_ONE, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},                     // AlphaKnockOut
		{GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},                // AlphaMultiply
		{GL_DST_COLOR, GL_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},           // WeightedMultiply
		{GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},                       // InvertDest
		{GL_ZERO, GL_ONE, GL_ZERO, GL_ONE},                                     // NoEffect
	};
}

const GlBlendFactors &GetGlBlendFactors(BlendMode mode)
{
	return g_blendModes[mode];
}

unsigned GetGlBlendEquation(BlendMode mode)
{
	if (mode == BlendMode_Subtract)
		return GL_FUNC_REVERSE_SUBTRACT;
	if (mode == BlendMode_InvertDest)
		return GL_FUNC_SUBTRACT;
	return GL_FUNC_ADD;
}
