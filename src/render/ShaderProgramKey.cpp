#include "ShaderProgramKey.h"

#include "GLES2DrawState.h"

#include <cstdio>

namespace
{
uint32_t CombineMode(TextureMode mode)
{
	switch (mode)
	{
	case TextureMode_Add:
		return ShaderProgramKey::CombineAdd;
	case TextureMode_Glow:
		return ShaderProgramKey::CombineGlow;
	default:
		return ShaderProgramKey::CombineModulate;
	}
}

void AddDefine(std::string &out, const char *name)
{
	out += "#define ";
	out += name;
	out += '\n';
}

void AddDefine(std::string &out, const char *name, unsigned value)
{
	char line[64];
	std::snprintf(line, sizeof(line), "#define %s %u\n", name, value);
	out += line;
}

// The lines of bits 12-15; values 12 to 15 have none.
void AddEffectDefines(std::string &out, unsigned effect)
{
	static const char *const blends[] = {"COLOR_BURN", "COLOR_DODGE", "VIVID_LIGHT", "HARD_MIX", "OVERLAY", "SCREEN"};
	switch (effect)
	{
	case EffectMode_Unpremultiply:
		return AddDefine(out, "UNPREMULTIPLY");
	case EffectMode_ColorBurn:
	case EffectMode_ColorDodge:
	case EffectMode_VividLight:
	case EffectMode_HardMix:
	case EffectMode_Overlay:
	case EffectMode_Screen:
		AddDefine(out, "BLEND_EFFECT");
		return AddDefine(out, blends[effect - EffectMode_ColorBurn]);
	case EffectMode_YUYV422:
		return AddDefine(out, "YUYV422");
	case EffectMode_DistanceField:
		return AddDefine(out, "DISTANCE_FIELD");
	case EffectMode_CompositeAlpha:
		return AddDefine(out, "COMPOSITE_ALPHA");
	case EffectMode_LifeBar:
		return AddDefine(out, "LIFE_BAR");
	default:
		return;
	}
}
} // namespace

namespace ShaderProgramKey
{
uint32_t FromState(const GLES2DrawState &state, bool bVertexColors, bool bTexMatrixScale, bool bSkinned)
{
	uint32_t key = 0;
	const GLES2TextureUnitState &unit0 = state.units[0];
	if (unit0.texture != 0)
	{
		key |= Texture0 | (CombineMode(unit0.mode) << Texture0ModeShift);
		if (unit0.bSphereMap)
			key |= SphereMap0;
	}
	// With an effect, unit 1 is the effect's second layer, not a texture stage.
	const GLES2TextureUnitState &unit1 = state.units[1];
	if (unit1.texture != 0 && state.effect == EffectMode_Normal)
	{
		key |= Texture1 | (CombineMode(unit1.mode) << Texture1ModeShift);
		if (unit1.bSphereMap)
			key |= SphereMap1;
	}
	if (state.bAlphaTest)
		key |= AlphaTest;
	if (bVertexColors)
		key |= VertexColors;
	if (state.bLighting && state.iCelMode == 0)
		key |= Lighting;
	if (bTexMatrixScale)
		key |= TexMatrixScale;
	if (bSkinned)
		key |= Skinned;
	key |= (uint32_t(state.iCelMode) << CelShift) & CelMask;
	key |= (uint32_t(state.effect) << EffectShift) & EffectMask;
	return key;
}

uint32_t WithScriptShader(uint32_t builtInKey, int iShaderId)
{
	return ((uint32_t(iShaderId) << ShaderIdShift) & ShaderIdMask) | (builtInKey & ScriptShaderKeeps);
}

std::string Defines(uint32_t key)
{
	std::string out;
	if (key & Texture0)
	{
		AddDefine(out, "TEX0");
		AddDefine(out, "TEX0_MODE", (key >> Texture0ModeShift) & 3);
	}
	if (key & Texture1)
	{
		AddDefine(out, "TEX1");
		AddDefine(out, "TEX1_MODE", (key >> Texture1ModeShift) & 3);
	}
	if (key & AlphaTest)
		AddDefine(out, "ALPHA_TEST");
	if (key & VertexColors)
		AddDefine(out, "VERTEX_COLOR");
	if (key & Lighting)
		AddDefine(out, "LIGHTING");
	if (key & SphereMap0)
		AddDefine(out, "SPHERE_MAP0");
	if (key & SphereMap1)
		AddDefine(out, "SPHERE_MAP1");
	if (key & TexMatrixScale)
		AddDefine(out, "TEXMATRIX_SCALE");
	if (key & Skinned)
	{
		AddDefine(out, "SKINNED");
		AddDefine(out, "MAX_JOINTS", MAX_JOINTS);
	}
	AddEffectDefines(out, (key & EffectMask) >> EffectShift);
	switch ((key & CelMask) >> CelShift)
	{
	case 1:
		AddDefine(out, "SHELL");
		break;
	case 2:
		AddDefine(out, "CEL");
		break;
	default:
		break;
	}
	return out;
}
} // namespace ShaderProgramKey
