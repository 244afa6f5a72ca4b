// Program keys of recorded drawing states and the define lines they build.

#include <gtest/gtest.h>

#include "GLES2DrawState.h"
#include "ShaderProgramKey.h"

#include <functional>
#include <string>

namespace
{
using namespace ShaderProgramKey;

struct KeyCase
{
	const char *what;
	std::function<void(GLES2DrawState &)> setUp;
	bool bVertexColors;
	uint32_t expectedKey;
	std::string expectedDefines;
};

TEST(ShaderProgramKey, RecordedStateGivesKeyAndDefineLines)
{
	const KeyCase cases[] = {
		{"streamed draw, glow texture on unit 0, alpha test",
		 [](GLES2DrawState &s) {
			 s.units[0].texture = 7;
			 s.units[0].mode = TextureMode_Glow;
			 s.bAlphaTest = true;
		 },
		 true, 0xC5, "#define TEX0\n#define TEX0_MODE 2\n#define ALPHA_TEST\n#define VERTEX_COLOR\n"},
		{"ColorBurn with textures on both units: unit 1 is the over layer",
		 [](GLES2DrawState &s) {
			 s.units[0].texture = 1;
			 s.units[1].texture = 2;
			 s.units[1].mode = TextureMode_Add;
			 s.effect = EffectMode_ColorBurn;
		 },
		 false, Texture0 | (2u << EffectShift), "#define TEX0\n#define TEX0_MODE 0\n#define BLEND_EFFECT\n#define COLOR_BURN\n"},
		{"lighting during a cel pass",
		 [](GLES2DrawState &s) {
			 s.bLighting = true;
			 s.iCelMode = 2;
		 },
		 false, 2u << CelShift, "#define CEL\n"},
		{"lighting during an outline pass",
		 [](GLES2DrawState &s) {
			 s.bLighting = true;
			 s.iCelMode = 1;
		 },
		 false, 1u << CelShift, "#define SHELL\n"},
		{"lighting alone", [](GLES2DrawState &s) { s.bLighting = true; }, false, Lighting, "#define LIGHTING\n"},
		{"two layers without effect, add on unit 1, sphere maps on both",
		 [](GLES2DrawState &s) {
			 s.units[0].texture = 1;
			 s.units[0].bSphereMap = true;
			 s.units[1].texture = 2;
			 s.units[1].mode = TextureMode_Add;
			 s.units[1].bSphereMap = true;
		 },
		 false, Texture0 | SphereMap0 | Texture1 | (1u << Texture1ModeShift) | SphereMap1,
		 "#define TEX0\n#define TEX0_MODE 0\n#define TEX1\n#define TEX1_MODE 1\n#define SPHERE_MAP0\n#define SPHERE_MAP1\n"},
		{"sphere mapping without a texture is no program state",
		 [](GLES2DrawState &s) { s.units[0].bSphereMap = true; }, false, 0, ""},
		{"YUYV422 on a texture",
		 [](GLES2DrawState &s) {
			 s.units[0].texture = 3;
			 s.effect = EffectMode_YUYV422;
		 },
		 true, Texture0 | VertexColors | (8u << EffectShift), "#define TEX0\n#define TEX0_MODE 0\n#define VERTEX_COLOR\n#define YUYV422\n"},
	};
	for (const KeyCase &c : cases)
	{
		GLES2DrawState state;
		c.setUp(state);
		const uint32_t key = FromState(state, c.bVertexColors, false, false);
		EXPECT_EQ(key, c.expectedKey) << c.what;
		EXPECT_EQ(Defines(key), c.expectedDefines) << c.what;
	}
}

TEST(ShaderProgramKey, MeshFlagsGiveScaleAndSkinningLines)
{
	const GLES2DrawState state;
	const uint32_t key = FromState(state, false, true, true);
	EXPECT_EQ(key, TexMatrixScale | Skinned);
	EXPECT_EQ(Defines(key), "#define TEXMATRIX_SCALE\n#define SKINNED\n#define MAX_JOINTS 64\n");
}

TEST(ShaderProgramKey, ScriptShaderKeepsOnlyVertexSideBitsAndItsId)
{
	GLES2DrawState state;
	state.units[0].texture = 5;
	state.units[0].mode = TextureMode_Glow;
	state.bAlphaTest = true;
	state.bLighting = true;
	state.effect = EffectMode_Overlay;
	const uint32_t builtIn = FromState(state, true, false, false);
	const uint32_t key = WithScriptShader(builtIn, 200);

	EXPECT_EQ(key, (200u << 19) | Lighting | VertexColors);
	EXPECT_EQ(ScriptShaderId(key), 200);
	EXPECT_EQ(Defines(key), "#define VERTEX_COLOR\n#define LIGHTING\n");
	// A shader that fails draws with unit 0 modulated, alpha test and vertex colours.
	EXPECT_EQ(Fallback(builtIn), Texture0 | AlphaTest | VertexColors);
	EXPECT_EQ(WithScriptShader(0, 255), 0xFFu << 19);
}

TEST(ShaderProgramKey, EveryEffectModeHasItsLines)
{
	const struct
	{
		unsigned effect;
		const char *lines;
	} cases[] = {
		{EffectMode_Normal, ""},
		{EffectMode_Unpremultiply, "#define UNPREMULTIPLY\n"},
		{EffectMode_ColorBurn, "#define BLEND_EFFECT\n#define COLOR_BURN\n"},
		{EffectMode_ColorDodge, "#define BLEND_EFFECT\n#define COLOR_DODGE\n"},
		{EffectMode_VividLight, "#define BLEND_EFFECT\n#define VIVID_LIGHT\n"},
		{EffectMode_HardMix, "#define BLEND_EFFECT\n#define HARD_MIX\n"},
		{EffectMode_Overlay, "#define BLEND_EFFECT\n#define OVERLAY\n"},
		{EffectMode_Screen, "#define BLEND_EFFECT\n#define SCREEN\n"},
		{EffectMode_YUYV422, "#define YUYV422\n"},
		{EffectMode_DistanceField, "#define DISTANCE_FIELD\n"},
		{EffectMode_CompositeAlpha, "#define COMPOSITE_ALPHA\n"},
		{EffectMode_LifeBar, "#define LIFE_BAR\n"},
		{12, ""},
		{13, ""},
		{14, ""},
		{15, ""},
	};
	for (const auto &c : cases)
		EXPECT_EQ(Defines(c.effect << EffectShift), c.lines) << "effect " << c.effect;
}

TEST(ShaderProgramKey, LinesFollowTheKeyOrder)
{
	const uint32_t key = Texture0 | (1u << Texture0ModeShift) | Texture1 | (2u << Texture1ModeShift) | AlphaTest |
	                     VertexColors | Lighting | SphereMap0 | SphereMap1 | TexMatrixScale | Skinned |
	                     (9u << EffectShift) | (1u << CelShift);
	EXPECT_EQ(Defines(key), "#define TEX0\n#define TEX0_MODE 1\n#define TEX1\n#define TEX1_MODE 2\n"
	                        "#define ALPHA_TEST\n#define VERTEX_COLOR\n#define LIGHTING\n#define SPHERE_MAP0\n"
	                        "#define SPHERE_MAP1\n#define TEXMATRIX_SCALE\n#define SKINNED\n#define MAX_JOINTS 64\n"
	                        "#define DISTANCE_FIELD\n#define SHELL\n");
}

TEST(GLES2DrawState, MaterialGivesDerivedColourAndRaisesTheCounter)
{
	GLES2DrawState state;
	const int before = state.iLightingCounter;
	state.SetMaterial(RageColor(0.1f, 0, 0, 1), RageColor(0.2f, 0.1f, 0, 1), RageColor(0.3f, 0.4f, 0.5f, 0.25f),
	                  RageColor(1, 1, 1, 1), 8);
	EXPECT_FLOAT_EQ(state.materialColor[0], 0.6f);
	EXPECT_FLOAT_EQ(state.materialColor[1], 0.5f);
	EXPECT_FLOAT_EQ(state.materialColor[2], 0.5f);
	EXPECT_FLOAT_EQ(state.materialColor[3], 0.25f);
	EXPECT_EQ(state.iLightingCounter, before + 1);
}

TEST(GLES2DrawState, OnlyRealLightChangesRaiseTheCounter)
{
	GLES2DrawState state;
	const int start = state.iLightingCounter;
	state.SetLightOff(0); // already off
	state.SetLightOff(7); // no such light
	EXPECT_EQ(state.iLightingCounter, start);
	state.SetLightDirectional(4, RageColor(), RageColor(), RageColor(), Vector3(0, 0, 1));
	EXPECT_EQ(state.iLightingCounter, start);
	state.SetLightDirectional(1, RageColor(), RageColor(1, 1, 1, 1), RageColor(), Vector3(0, 0, 1));
	EXPECT_TRUE(state.lights[1].bEnabled);
	state.SetLightOff(1);
	EXPECT_FALSE(state.lights[1].bEnabled);
	EXPECT_EQ(state.iLightingCounter, start + 2);
}

TEST(GLES2DrawState, BoneMatricesKeepAtMost64AsThreeRows)
{
	std::vector<Matrix4> bones(80);
	for (int b = 0; b < 80; ++b)
		for (int i = 0; i < 16; ++i)
			bones[b][i] = float(b * 100 + i);

	GLES2DrawState state;
	state.SetBoneMatrices(bones.data(), 80, true);
	EXPECT_EQ(state.iBoneCount, 64);
	const float expectedRows[12] = {300, 304, 308, 312, 301, 305, 309, 313, 302, 306, 310, 314};
	for (int i = 0; i < 12; ++i)
		EXPECT_EQ(state.bones[3 * 12 + i], expectedRows[i]) << i;

	const int counter = state.iBoneCounter;
	state.SetBoneMatrices(bones.data(), 10, false);
	EXPECT_EQ(state.iBoneCount, 0);
	state.SetBoneMatrices(nullptr, 10, true);
	EXPECT_EQ(state.iBoneCount, 0);
	EXPECT_EQ(state.iBoneCounter, counter + 2);
}
} // namespace
