// The OpenGL ES 2 program cache on a real GL context (Mesa llvmpipe): every
// key compiles and links, uniforms go out only when they changed, the cache
// is rebuilt on a new context, script shaders are wrapped, and pixels follow
// the effect formulas.

#include "RenderTestSupport.h"

#include "GLES2DrawState.h"
#include "GlCallCounter.h"
#include "GlxTestContext.h"
#include "XvfbServer.h"
#include "RageShader.h"
#include "ShaderProgramCache.h"
#include "ShaderProgramKey.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using namespace ShaderProgramKey;

struct Rgba
{
	float r = 0, g = 0, b = 0, a = 0;
};

uint8_t Byte(float f)
{
	return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

class GLES2Programs : public RenderTest
{
protected:
	static constexpr int SIZE = 8;

	void SetUp() override
	{
		RenderTest::SetUp();
		SKIP_WITHOUT_XVFB();
		std::string error;
		ASSERT_TRUE(m_Context.Create(m_iWidth, m_iHeight, error)) << error;
		m_pDisplay = std::make_unique<RageDisplay_Null>();
		glDisable(GL_BLEND);
		glClearColor(0, 0, 0, 0);
		glClear(GL_COLOR_BUFFER_BIT);
	}
	void TearDown() override
	{
		if (m_pDisplay != nullptr)
		{
			EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
			m_Cache.DeletePrograms();
			for (GLuint t : m_Textures)
				glDeleteTextures(1, &t);
		}
		m_Context.Destroy();
		m_pDisplay.reset();
		RenderTest::TearDown();
	}

	// A texture of RGBA bytes on the unit, nearest filtered.
	GLuint MakeTexture(int unit, int width, int height, const std::vector<uint8_t> &rgba)
	{
		GLuint name = 0;
		glGenTextures(1, &name);
		glActiveTexture(GL_TEXTURE0 + unit);
		glBindTexture(GL_TEXTURE_2D, name);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		glActiveTexture(GL_TEXTURE0);
		m_Textures.push_back(name);
		m_State.units[unit].texture = name;
		return name;
	}
	GLuint MakeTexel(int unit, Rgba c)
	{
		return MakeTexture(unit, 1, 1, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
	}

	// The whole viewport, texture coordinates 0..1, facing the viewer.
	static std::vector<SpriteVertex> Quad(Rgba c = {1, 1, 1, 1}, float left = -1, float right = 1)
	{
		std::vector<SpriteVertex> v(4);
		const float xy[4][2] = {{left, -1}, {right, -1}, {right, 1}, {left, 1}};
		for (int i = 0; i < 4; ++i)
		{
			v[i].p = Vector3(xy[i][0], xy[i][1], 0);
			v[i].n = Vector3(0, 0, 1);
			v[i].c = VertexColor(Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
			v[i].t = Vector2(i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f);
		}
		return v;
	}

	// Points arrays 0..3 at the vertices, as the streaming draws do.
	static void BindSprites(const std::vector<SpriteVertex> &v)
	{
		glBindBuffer(GL_ARRAY_BUFFER, 0);
		const char *base = reinterpret_cast<const char *>(v.data());
		glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, base);
		glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 36, base + 12);
		glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, base + 24);
		glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 36, base + 28);
		for (int a = 0; a < 4; ++a)
			glEnableVertexAttribArray(a);
		for (int a = 4; a < 7; ++a)
			glDisableVertexAttribArray(a);
	}

	void DrawSprites(const std::vector<SpriteVertex> &v)
	{
		m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
		BindSprites(v);
		glDrawArrays(GL_TRIANGLE_FAN, 0, GLsizei(v.size()));
	}

	std::vector<uint8_t> Centre() const { return m_Context.ReadPixel(m_iWidth / 2, m_iHeight / 2); }

	static void ExpectPixel(const std::vector<uint8_t> &got, Rgba want, const std::string &what)
	{
		const uint8_t expected[4] = {Byte(want.r), Byte(want.g), Byte(want.b), Byte(want.a)};
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR(int(got[i]), int(expected[i]), 1) << what << ", channel " << "rgba"[i];
	}

	RageShader *LoadShader(const std::string &name, const std::string &text)
	{
		TestSupport::WriteOsFile(m_Dir / name, text);
		std::string error;
		RageShader *p = RageShader::Load("/" + name, error);
		EXPECT_NE(p, nullptr) << error;
		return p;
	}

	int m_iWidth = SIZE;
	int m_iHeight = SIZE;
	TestSupport::GlxTestContext m_Context;
	std::unique_ptr<RageDisplay_Null> m_pDisplay;
	GLES2DrawState m_State;
	ShaderProgramCache m_Cache;
	std::vector<GLuint> m_Textures;
};

// ---------------------------------------------------------------- building

TEST_F(GLES2Programs, EveryKeyCombinationBuildsSlow)
{
	TestSupport::RecentLogLines log;
	std::vector<uint32_t> keys;
	// Every set of the independent flags, with the units' combine modes turning over.
	const uint32_t flags[] = {AlphaTest, VertexColors, Lighting, SphereMap0, SphereMap1, TexMatrixScale, Skinned, Texture0, Texture1};
	for (uint32_t set = 0; set < (1u << 9); ++set)
	{
		uint32_t key = 0;
		for (int f = 0; f < 9; ++f)
			if (set & (1u << f))
				key |= flags[f];
		if (key & Texture0)
			key |= (set % 3) << Texture0ModeShift;
		if (key & Texture1)
			key |= ((set / 3) % 3) << Texture1ModeShift;
		keys.push_back(key);
	}
	// Every effect and cel mode, alone and with the vertex-side options.
	for (uint32_t effect = 0; effect < 16; ++effect)
		for (uint32_t cel = 0; cel < 3; ++cel)
			for (uint32_t extra : {0u, Texture0 | VertexColors | AlphaTest, Lighting | Skinned | TexMatrixScale | SphereMap0})
				keys.push_back((effect << EffectShift) | (cel << CelShift) | extra);

	for (uint32_t key : keys)
	{
		const ShaderProgram &program = m_Cache.GetProgram(key);
		EXPECT_NE(program.name, 0u) << std::hex << "key 0x" << key << "\n" << Defines(key);
	}
	EXPECT_EQ(log.Count("Error"), 0);
}

TEST_F(GLES2Programs, ProgramsFindTheirUniforms)
{
	const ShaderProgram &lit = m_Cache.GetProgram(Texture0 | Lighting);
	for (ProgramUniform u : {ProgramUniform_Projection, ProgramUniform_ModelView, ProgramUniform_TextureMatrix,
	                         ProgramUniform_Texture0, ProgramUniform_MatAmbient, ProgramUniform_MatDiffuse,
	                         ProgramUniform_LightEnabled, ProgramUniform_LightDir})
		EXPECT_TRUE(lit.Has(u)) << ProgramUniformName(u);
	EXPECT_FALSE(lit.Has(ProgramUniform_Joints));
	EXPECT_FALSE(lit.Has(ProgramUniform_MaterialColor)) << "lighting gives the colour";
	EXPECT_TRUE(m_Cache.GetProgram(Texture0).Has(ProgramUniform_MaterialColor));

	const ShaderProgram &streamed = m_Cache.GetProgram(Texture0 | VertexColors);
	EXPECT_FALSE(streamed.Has(ProgramUniform_MaterialColor));
	EXPECT_FALSE(streamed.Has(ProgramUniform_MatAmbient));
	EXPECT_TRUE(m_Cache.GetProgram(Skinned).Has(ProgramUniform_Joints));
	EXPECT_TRUE(m_Cache.GetProgram(8u << EffectShift).Has(ProgramUniform_TextureWidth));
}

TEST_F(GLES2Programs, EveryScriptShaderKeyLinks)
{
	RageShader *pShader = LoadShader("plain.frag", "uniform vec2 offset;\nvec4 Shade() { return texture2D(qv_Texture, qv_TexCoord + offset) * qv_Color; }\n");
	ASSERT_NE(pShader, nullptr);
	const uint32_t vertexSide[] = {VertexColors, Lighting, SphereMap0, TexMatrixScale, Skinned};
	for (uint32_t set = 0; set < 32; ++set)
	{
		uint32_t builtIn = 0;
		for (int f = 0; f < 5; ++f)
			if (set & (1u << f))
				builtIn |= vertexSide[f];
		m_State.pShader = pShader;
		m_State.bLighting = (builtIn & Lighting) != 0;
		m_State.units[0].texture = (builtIn & SphereMap0) ? 1 : 0;
		m_State.units[0].bSphereMap = true;
		m_Cache.PrepareDraw(m_State, *m_pDisplay, (builtIn & VertexColors) != 0, (builtIn & TexMatrixScale) != 0,
		                    (builtIn & Skinned) != 0);
		const uint32_t key = WithScriptShader(builtIn, pShader->GetId());
		EXPECT_NE(m_Cache.GetProgram(key).name, 0u) << std::hex << key;
		EXPECT_EQ(m_Cache.GetCurrentProgram(), m_Cache.GetProgram(key).name);
	}
}

TEST_F(GLES2Programs, CompileFailureIsLoggedWithStageAndDefines)
{
	TestSupport::RecentLogLines log;
	EXPECT_EQ(ShaderProgramCache::CompileShader(GL_FRAGMENT_SHADER, "#define ODD\n", "void main() { nonsense; }\n"), 0u);
	EXPECT_EQ(log.Count("Error compiling fragment shader:"), 1);
	EXPECT_EQ(log.Count("nonsense"), 1) << "the compiler's log";
	EXPECT_EQ(log.Count("#define ODD"), 1);

	const unsigned vertex = ShaderProgramCache::CompileShader(GL_VERTEX_SHADER, "", "void main() { gl_Position = vec4(0.0); }\n");
	EXPECT_NE(vertex, 0u);
	EXPECT_EQ(ShaderProgramCache::GetInfoLog(vertex, false), "");
	glDeleteShader(vertex);
}

// ---------------------------------------------------------------- uniforms

TEST_F(GLES2Programs, UnchangedStateSendsNothing)
{
	m_State.units[0].texture = MakeTexel(0, {1, 1, 1, 1});
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);

	TestSupport::GlCallCounter calls;
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	EXPECT_EQ(calls.Uniforms(), 0);
	EXPECT_EQ(calls.UseProgram(), 0);

	m_pDisplay->Translate(1, 0, 0);
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	EXPECT_EQ(calls.Calls("glUniformMatrix4fv"), 1) << "only the model-view moved";
	EXPECT_EQ(calls.Uniforms(), 1);

	calls.Clear();
	m_pDisplay->TextureTranslate(0.5f, 0);
	m_State.bFlipVertically = true;
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	EXPECT_EQ(calls.Calls("glUniformMatrix4fv"), 2) << "projection flipped, texture matrix moved";
}

TEST_F(GLES2Programs, EachProgramKeepsItsOwnSentCopies)
{
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, false);

	TestSupport::GlCallCounter calls;
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, false);
	EXPECT_EQ(calls.UseProgram(), 2);
	EXPECT_EQ(calls.Uniforms(), 0);

	// The material colour only reaches the program without vertex colours.
	m_State.SetMaterial(RageColor(0, 0, 0, 1), RageColor(0.1f, 0.1f, 0.1f, 1), RageColor(0.5f, 0.5f, 0.5f, 1),
	                    RageColor(0, 0, 0, 1), 0);
	calls.Clear();
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	EXPECT_EQ(calls.Uniforms(), 0);
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, false);
	EXPECT_EQ(calls.Calls("glUniform4fv"), 1);
	EXPECT_EQ(calls.Uniforms(), 1);
}

TEST_F(GLES2Programs, LightingAndBonesFollowTheirCounters)
{
	m_State.bLighting = true;
	m_State.SetLightDirectional(0, RageColor(0.1f, 0.1f, 0.1f, 1), RageColor(1, 1, 1, 1), RageColor(), Vector3(0, 0, 1));
	Matrix4 identity;
	MatrixIdentity(identity);
	m_State.SetBoneMatrices(&identity, 1, true);

	TestSupport::GlCallCounter calls;
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, true);
	// Material: four vec4 and the shininess; lights: enabled flags, three colour arrays, directions.
	EXPECT_EQ(calls.Calls("glUniform1f"), 1);
	EXPECT_EQ(calls.Calls("glUniform1fv"), 1);
	EXPECT_EQ(calls.Calls("glUniform3fv"), 1);
	EXPECT_EQ(calls.Calls("glUniform4fv"), 4 + 3 + 1) << "material, lights, bones";

	calls.Clear();
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, true);
	EXPECT_EQ(calls.Uniforms(), 0);

	m_State.SetLightOff(0);
	m_State.SetBoneMatrices(&identity, 1, true);
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, true);
	EXPECT_EQ(calls.Calls("glUniform1f"), 1);
	EXPECT_EQ(calls.Calls("glUniform4fv"), 4 + 3 + 1);
	EXPECT_EQ(calls.Calls("glUniformMatrix4fv"), 0);
}

TEST_F(GLES2Programs, TextureWidthIsResentOnlyWhenItChanges)
{
	m_State.effect = EffectMode_YUYV422;
	m_State.units[0].texture = MakeTexel(0, {0, 0, 0, 1});
	m_State.fTexture0Width = 512;
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);

	TestSupport::GlCallCounter calls;
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	EXPECT_EQ(calls.Calls("glUniform1f"), 0);
	m_State.fTexture0Width = 1024;
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	EXPECT_EQ(calls.Calls("glUniform1f"), 1);
	m_State.fTexture0Width = std::nanf("");
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	EXPECT_EQ(calls.Calls("glUniform1f"), 3) << "a NaN never compares equal";
}

TEST_F(GLES2Programs, ScriptUniformsAreResentOnceAfterAChange)
{
	RageShader *pShader = LoadShader("tint.frag", "uniform vec3 tint;\nuniform float unused;\n"
	                                              "vec4 Shade() { return vec4(tint, 1.0) * qv_Color; }\n");
	ASSERT_NE(pShader, nullptr);
	const float tint[3] = {1, 0.5f, 0.25f};
	pShader->SetUniform("tint", tint, 3);
	pShader->SetUniform("unused", tint, 1);
	m_State.pShader = pShader;

	TestSupport::GlCallCounter calls;
	DrawSprites(Quad());
	EXPECT_EQ(calls.Calls("glUniform3fv"), 1);
	EXPECT_EQ(calls.Calls("glUniform1fv"), 0) << "the compiler dropped it: location -1";
	ExpectPixel(Centre(), {1, 0.5f, 0.25f, 1}, "tinted");

	calls.Clear();
	DrawSprites(Quad());
	EXPECT_EQ(calls.Uniforms(), 0);

	const float red[3] = {1, 0, 0};
	pShader->SetUniform("tint", red, 3);
	DrawSprites(Quad());
	DrawSprites(Quad());
	EXPECT_EQ(calls.Calls("glUniform3fv"), 1);
	ExpectPixel(Centre(), {1, 0, 0, 1}, "retinted");
}

TEST_F(GLES2Programs, BrokenScriptShaderLogsOnceAndDrawsTheFallback)
{
	RageShader *pShader = LoadShader("broken.frag", "vec4 NotShade() { return vec4(1.0); }\n");
	ASSERT_NE(pShader, nullptr);
	m_State.units[0].texture = MakeTexel(0, {0.5f, 1, 1, 1});
	m_State.units[0].mode = TextureMode_Glow;
	m_State.bAlphaTest = true;
	m_State.pShader = pShader;

	TestSupport::RecentLogLines log;
	DrawSprites(Quad({1, 0.5f, 1, 1}));
	DrawSprites(Quad({1, 0.5f, 1, 1}));
	EXPECT_EQ(log.Count("The shader /broken.frag didn't compile; what it's on draws without it"), 1);
	EXPECT_EQ(m_Cache.GetCurrentProgram(), m_Cache.GetProgram(Texture0 | AlphaTest | VertexColors).name);
	// The fallback modulates unit 0 whatever its recorded mode.
	ExpectPixel(Centre(), {0.5f, 0.5f, 1, 1}, "texture times vertex colour");
}

TEST_F(GLES2Programs, LinkFailureIsCachedAndDrawsTheFallback)
{
	// Compiles alone, but no vertex stage writes the varying.
	RageShader *pShader = LoadShader("unlinked.frag", "varying vec3 v_Missing;\nvec4 Shade() { return vec4(v_Missing, 1.0); }\n");
	ASSERT_NE(pShader, nullptr);
	m_State.pShader = pShader;

	TestSupport::RecentLogLines log;
	DrawSprites(Quad({0, 1, 0, 1}));
	TestSupport::GlCallCounter calls;
	DrawSprites(Quad({0, 1, 0, 1}));
	EXPECT_EQ(calls.CreateProgram(), 0) << "the failure is not retried";
	EXPECT_EQ(log.Count("Error linking shader program:"), 1);
	EXPECT_EQ(log.Count("didn't compile"), 0);
	EXPECT_EQ(m_Cache.GetProgram(WithScriptShader(VertexColors, pShader->GetId())).name, 0u);
	ExpectPixel(Centre(), {0, 1, 0, 1}, "vertex colour through the fallback");
}

TEST_F(GLES2Programs, TextureMatrixScaleGenericValueIsRestored)
{
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	glVertexAttrib2f(ShaderProgramCache::Attribute_TexMatrixScale, 0, 0);
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	float value[4] = {};
	glGetVertexAttribfv(ShaderProgramCache::Attribute_TexMatrixScale, GL_CURRENT_VERTEX_ATTRIB, value);
	EXPECT_EQ(value[0], 0.0f) << "set once, not on every draw";

	m_Cache.TexMatrixScaleArrayUsed();
	m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, false);
	glGetVertexAttribfv(ShaderProgramCache::Attribute_TexMatrixScale, GL_CURRENT_VERTEX_ATTRIB, value);
	EXPECT_EQ(value[0], 1.0f);
	EXPECT_EQ(value[1], 1.0f);
}

// ---------------------------------------------------------------- contexts

TEST_F(GLES2Programs, CacheSurvivesDrawsAndIsRebuiltOnANewContext)
{
	m_State.units[0].texture = MakeTexel(0, {0, 1, 0, 1});
	DrawSprites(Quad());
	const size_t cached = m_Cache.GetNumCachedPrograms();
	{
		TestSupport::GlCallCounter calls;
		DrawSprites(Quad());
		EXPECT_EQ(calls.CreateProgram(), 0);
	}
	EXPECT_EQ(m_Cache.GetNumCachedPrograms(), cached);

	std::string error;
	ASSERT_TRUE(m_Context.Recreate(error)) << error;
	glDisable(GL_BLEND);
	m_Cache.ForgetContext();
	EXPECT_EQ(m_Cache.GetNumCachedPrograms(), 0u);
	m_Textures.clear();
	m_State.units[0].texture = MakeTexel(0, {1, 0, 1, 1});

	TestSupport::GlCallCounter calls;
	DrawSprites(Quad());
	EXPECT_EQ(calls.CreateProgram(), 1);
	EXPECT_GT(calls.Calls("glUniformMatrix4fv"), 0) << "the new program gets every uniform";
	ExpectPixel(Centre(), {1, 0, 1, 1}, "drawn by the rebuilt program");
}

// ---------------------------------------------------------------- pixels

// The blend formulas per channel; u and o are the under and over colours.
float BlendChannel(EffectMode mode, float u, float ua, float o, float oa, float fill)
{
	const float a = oa * ua;
	auto mix = [](float x, float y, float t) { return x + (y - x) * t; };
	auto vivid = [&] {
		const float v = (mix(0.5f, o, fill) - 0.5f) * 2;
		const float rgb = (u + std::min(v, 0.0f)) / std::max(1 - std::fabs(v), 0.000001f);
		return std::clamp(rgb * ua, 0.0f, 1.0f) * oa;
	};
	switch (mode)
	{
	case EffectMode_ColorBurn:
	{
		const float m = mix(1, o, fill);
		return std::clamp((m + u - 1) / std::max(m, 0.000001f) * a, 0.0f, 1.0f);
	}
	case EffectMode_ColorDodge:
		return std::min(u / std::max(1 - mix(0, o, fill), 0.000001f), 1.0f) * a;
	case EffectMode_VividLight:
		return vivid();
	case EffectMode_HardMix:
	{
		const float rgb = a > 0 ? vivid() / a : 0;
		const float f = fill * fill;
		const float low = 0.5f - (1 - f) * 0.5f, high = 0.5f + (1 - f) * 0.5f + 0.00001f;
		return std::clamp((rgb - low) / (high - low), 0.0f, 1.0f) * a;
	}
	case EffectMode_Overlay:
		return std::min(u * mix(0.5f, o, fill) * 2, 1.0f) * a;
	default: // Screen
		return std::min(1 - (1 - u) * (1 - mix(0.5f, o, fill)), 1.0f) * a;
	}
}

Rgba BlendAndComposite(EffectMode mode, Rgba under, Rgba over, float fill)
{
	const float u[3] = {under.r, under.g, under.b}, o[3] = {over.r, over.g, over.b};
	float r[4];
	for (int i = 0; i < 3; ++i)
		r[i] = BlendChannel(mode, u[i], under.a, o[i], over.a, fill);
	r[3] = over.a * under.a;
	const float overAlpha = over.a * fill;
	for (int i = 0; i < 3; ++i)
		r[i] += (1 - over.a) * u[i] * under.a + (1 - under.a) * o[i] * overAlpha;
	r[3] += (1 - over.a) * under.a + (1 - under.a) * overAlpha;
	for (int i = 0; i < 3; ++i)
		r[i] = r[3] > 0 ? r[i] / r[3] : 0;
	return {r[0], r[1], r[2], r[3]};
}

// Byte-exact inputs, so the reference sees what the textures hold.
Rgba Bytes(int r, int g, int b, int a)
{
	return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

TEST_F(GLES2Programs, BlendEffectsFollowTheirFormulas)
{
	const struct
	{
		EffectMode mode;
		Rgba under, over;
		float fill;
	} cases[] = {
		{EffectMode_ColorBurn, Bytes(200, 100, 50, 255), Bytes(128, 200, 240, 255), 1},
		{EffectMode_ColorBurn, Bytes(200, 100, 50, 255), Bytes(128, 200, 240, 128), 0.5f},
		{EffectMode_ColorDodge, Bytes(100, 50, 200, 255), Bytes(128, 64, 32, 255), 1},
		{EffectMode_ColorDodge, Bytes(100, 50, 200, 200), Bytes(128, 64, 32, 255), 0.6f},
		{EffectMode_VividLight, Bytes(100, 150, 200, 255), Bytes(50, 128, 230, 255), 1},
		{EffectMode_VividLight, Bytes(100, 150, 200, 180), Bytes(50, 128, 230, 220), 0.8f},
		{EffectMode_HardMix, Bytes(100, 150, 200, 255), Bytes(50, 200, 230, 255), 1},
		{EffectMode_HardMix, Bytes(100, 150, 200, 255), Bytes(50, 200, 230, 255), 0.5f},
		{EffectMode_Overlay, Bytes(100, 150, 200, 255), Bytes(60, 128, 250, 255), 1},
		{EffectMode_Overlay, Bytes(100, 150, 200, 128), Bytes(60, 128, 250, 255), 0.4f},
		{EffectMode_Screen, Bytes(100, 150, 200, 255), Bytes(60, 128, 250, 255), 1},
		{EffectMode_Screen, Bytes(100, 150, 200, 255), Bytes(60, 128, 250, 100), 0.7f},
	};
	for (const auto &c : cases)
	{
		m_State.effect = c.mode;
		MakeTexel(0, c.under);
		MakeTexel(1, c.over);
		DrawSprites(Quad({1, 1, 1, c.fill}));
		const Rgba want = BlendAndComposite(c.mode, c.under, c.over, c.fill);
		ExpectPixel(Centre(), want, EffectModeToString(c.mode) + " fill " + std::to_string(c.fill));
	}
}

// Drawn into a float target, where a NaN would survive to the read-back.
TEST_F(GLES2Programs, TransparentLayersGiveNoNaN)
{
	GLuint renderbuffer = 0, framebuffer = 0;
	ASSERT_TRUE(TestSupport::GlxTestContext::BindNewFramebuffer(SIZE, SIZE, GL_RGBA32F, framebuffer, renderbuffer));

	auto expect = [](Rgba want, const std::string &what) {
		float got[4];
		glReadPixels(SIZE / 2, SIZE / 2, 1, 1, GL_RGBA, GL_FLOAT, got);
		const float wanted[4] = {want.r, want.g, want.b, want.a};
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR(got[i], wanted[i], 1 / 255.0f) << what << ", channel " << "rgba"[i];
	};
	for (int mode = EffectMode_ColorBurn; mode <= EffectMode_Screen; ++mode)
	{
		m_State.effect = EffectMode(mode);
		const std::string name = EffectModeToString(EffectMode(mode));

		MakeTexel(0, Bytes(200, 100, 50, 255));
		MakeTexel(1, Bytes(10, 20, 30, 0));
		DrawSprites(Quad({1, 1, 1, 1}));
		expect(Bytes(200, 100, 50, 255), name + ": opaque under, transparent over");

		MakeTexel(0, Bytes(200, 100, 50, 0));
		DrawSprites(Quad({1, 1, 1, 1}));
		expect({0, 0, 0, 0}, name + ": both transparent");
	}
	glDeleteFramebuffers(1, &framebuffer);
	glDeleteRenderbuffers(1, &renderbuffer);
}

TEST_F(GLES2Programs, SingleTextureEffectsFollowTheirFormulas)
{
	// Unpremultiply: rgb divided by alpha.
	m_State.effect = EffectMode_Unpremultiply;
	MakeTexel(0, Bytes(100, 50, 20, 128));
	DrawSprites(Quad({0.2f, 0.2f, 0.2f, 0.2f}));
	ExpectPixel(Centre(), {100 / 128.0f, 50 / 128.0f, 20 / 128.0f, 128 / 255.0f}, "Unpremultiply");

	// CompositeAlpha: unpremultiplied unit 0 times the vertex colour, alpha times red of unit 1.
	m_State.effect = EffectMode_CompositeAlpha;
	MakeTexel(0, Bytes(100, 50, 20, 128));
	MakeTexel(1, Bytes(128, 0, 0, 255));
	DrawSprites(Quad(Bytes(255, 128, 255, 255)));
	ExpectPixel(Centre(), {100 / 128.0f, 50 / 128.0f * 128 / 255.0f, 20 / 128.0f, 128 / 255.0f * 128 / 255.0f},
	            "CompositeAlpha");

	// LifeBar: vertex rgb mixed toward the texture's red by its green.
	m_State.effect = EffectMode_LifeBar;
	MakeTexel(0, Bytes(200, 64, 0, 128));
	const Rgba v = Bytes(40, 80, 160, 200);
	DrawSprites(Quad(v));
	const float s = 64 / 255.0f, red = 200 / 255.0f;
	ExpectPixel(Centre(), {v.r + (red - v.r) * s, v.g + (red - v.g) * s, v.b + (red - v.b) * s, 128 / 255.0f * v.a},
	            "LifeBar");
}

TEST_F(GLES2Programs, DistanceFieldEdgeFollowsTheMedian)
{
	m_State.effect = EffectMode_DistanceField;
	const Rgba v = Bytes(40, 80, 160, 200);
	const struct
	{
		Rgba texel;
		float alpha;
	} cases[] = {
		// median(r, g, b): inside above 0.5, outside below; a flat area has no derivative.
		{Bytes(250, 200, 10, 255), v.a},
		{Bytes(250, 20, 100, 255), 0},
		{Bytes(128, 128, 128, 255), v.a},
		{Bytes(127, 127, 127, 255), 0},
	};
	for (const auto &c : cases)
	{
		MakeTexel(0, c.texel);
		DrawSprites(Quad(v));
		ExpectPixel(Centre(), {v.r, v.g, v.b, c.alpha}, "texel red " + std::to_string(c.texel.r));
	}
}

TEST_F(GLES2Programs, TexMatrixScaleChoosesHowMuchTextureMatrixApplies)
{
	// Two texels, red then green; the texture matrix moves coordinates half a texture on.
	MakeTexture(0, 2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
	m_pDisplay->TextureTranslate(0.5f, 0);
	std::vector<SpriteVertex> v = Quad({1, 1, 1, 1});
	for (SpriteVertex &s : v)
		s.t.x *= 0.5f; // the red texel only
	const float noScale[8] = {0, 0, 0, 0, 0, 0, 0, 0};

	auto draw = [&](bool bScaleArray) {
		glClear(GL_COLOR_BUFFER_BIT);
		m_Cache.PrepareDraw(m_State, *m_pDisplay, true, bScaleArray, false);
		BindSprites(v);
		if (bScaleArray)
		{
			glVertexAttribPointer(ShaderProgramCache::Attribute_TexMatrixScale, 2, GL_FLOAT, GL_FALSE, 0, noScale);
			glEnableVertexAttribArray(ShaderProgramCache::Attribute_TexMatrixScale);
		}
		glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
		glDisableVertexAttribArray(ShaderProgramCache::Attribute_TexMatrixScale);
		if (bScaleArray)
			m_Cache.TexMatrixScaleArrayUsed();
		return Centre();
	};
	ExpectPixel(draw(false), {0, 1, 0, 1}, "matrix applied");
	ExpectPixel(draw(true), {1, 0, 0, 1}, "scale 0: matrix ignored");
	ExpectPixel(draw(false), {0, 1, 0, 1}, "generic scale (1, 1) again");
}

TEST_F(GLES2Programs, TextureStagesCombineInOrder)
{
	const struct
	{
		TextureMode mode0, mode1;
		Rgba want;
	} cases[] = {
		// vertex (0.5, 0.5, 0.5, 1); unit 0 (0.2, 0.4, 0.6, 0.5); unit 1 (0.5, 0.25, 1, 1)
		{TextureMode_Modulate, TextureMode_Modulate, {0.05f, 0.05f, 0.3f, 0.5f}},
		{TextureMode_Add, TextureMode_Modulate, {0.35f, 0.225f, 1.0f, 0.5f}},
		{TextureMode_Glow, TextureMode_Add, {1.0f, 0.75f, 1.0f, 0.5f}},
	};
	for (const auto &c : cases)
	{
		MakeTexel(0, Bytes(51, 102, 153, 128));
		MakeTexel(1, Bytes(128, 64, 255, 255));
		m_State.units[0].mode = c.mode0;
		m_State.units[1].mode = c.mode1;
		DrawSprites(Quad(Bytes(128, 128, 128, 255)));
		ExpectPixel(Centre(), c.want, "modes " + TextureModeToString(c.mode0) + ", " + TextureModeToString(c.mode1));
	}
}

TEST_F(GLES2Programs, AlphaTestDiscardsAtOneIn256)
{
	const struct
	{
		float alpha;
		bool drawn;
	} cases[] = {{1.0f / 256, false}, {0.0040f, true}};
	for (const auto &c : cases)
	{
		glClearColor(0, 0, 1, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		m_State.bAlphaTest = true;
		m_State.materialColor[0] = 1;
		m_State.materialColor[1] = 0;
		m_State.materialColor[2] = 0;
		m_State.materialColor[3] = c.alpha;
		m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, false);
		const std::vector<SpriteVertex> quad = Quad();
		BindSprites(quad);
		glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
		EXPECT_EQ(Centre()[0], c.drawn ? 255 : 0) << "alpha " << c.alpha;
	}
}

TEST_F(GLES2Programs, RenderTargetDrawsAreFlipped)
{
	// A quad over the upper half of clip space.
	std::vector<SpriteVertex> v = Quad({1, 1, 1, 1});
	v[0].p.y = v[1].p.y = 0;
	DrawSprites(v);
	EXPECT_EQ(m_Context.ReadPixel(4, 6)[0], 255);
	EXPECT_EQ(m_Context.ReadPixel(4, 1)[0], 0);

	glClear(GL_COLOR_BUFFER_BIT);
	m_State.bFlipVertically = true;
	DrawSprites(v);
	EXPECT_EQ(m_Context.ReadPixel(4, 6)[0], 0);
	EXPECT_EQ(m_Context.ReadPixel(4, 1)[0], 255);
}

TEST_F(GLES2Programs, ShellAndCelPassesColourTheMesh)
{
	m_State.iCelMode = 1;
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, false);
	const std::vector<SpriteVertex> quad = Quad();
	BindSprites(quad);
	glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
	ExpectPixel(Centre(), {0.25f, 0.125f, 0.125f, 1}, "outline pass");

	// Cel: a light along the normal gives full intensity; ambient length 0.
	m_State.iCelMode = 2;
	m_State.SetMaterial(RageColor(0, 0, 0, 1), RageColor(0, 0, 0, 1), RageColor(1, 1, 1, 1), RageColor(0, 0, 0, 1), 0);
	m_State.SetLightDirectional(0, RageColor(), RageColor(1, 1, 1, 1), RageColor(), Vector3(0, 0, 1));
	MakeTexel(0, Bytes(200, 100, 50, 255));
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, false);
	glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
	ExpectPixel(Centre(), Bytes(200, 100, 50, 255), "lit cel pass");

	// A light from the side: i = 0 is halved, tinted, raised by 0.25.
	m_State.SetLightDirectional(0, RageColor(), RageColor(1, 1, 1, 1), RageColor(), Vector3(1, 0, 0));
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, false);
	glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
	ExpectPixel(Centre(), {200 / 255.0f * 0.6f * 0.25f, 100 / 255.0f * 0.75f * 0.25f, 50 / 255.0f * 0.9f * 0.25f, 1},
	            "unlit cel pass");
}

TEST_F(GLES2Programs, DirectionalLightFollowsTheFixedFunctionModel)
{
	m_State.bLighting = true;
	m_State.SetMaterial(RageColor(0.1f, 0, 0, 1), RageColor(0.5f, 0.5f, 0.5f, 1), RageColor(0.5f, 0.25f, 1, 0.75f),
	                    RageColor(0, 0, 0, 1), 0);
	m_State.SetLightDirectional(2, RageColor(0.2f, 0.2f, 0.2f, 1), RageColor(1, 1, 1, 1), RageColor(), Vector3(0, 0, 1));
	m_Cache.PrepareDraw(m_State, *m_pDisplay, false, false, false);
	const std::vector<SpriteVertex> quad = Quad();
	BindSprites(quad);
	glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
	// emissive + 0.2 ambient + light ambient x ambient + diffuse (d = 1)
	ExpectPixel(Centre(), {0.1f + 0.1f + 0.1f + 0.5f, 0.1f + 0.1f + 0.25f, 0.1f + 0.1f + 1.0f, 0.75f}, "lit");
}

TEST_F(GLES2Programs, SkinnedVerticesFollowTheirBones)
{
	// A quad on the left half, skinned to bone 1; bone 0 is never used.
	std::vector<SpriteVertex> v = Quad({1, 1, 1, 1}, -1, 0);
	const float joints[16] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
	const float weights[16] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
	auto draw = [&](bool bSkinned) {
		glClear(GL_COLOR_BUFFER_BIT);
		m_Cache.PrepareDraw(m_State, *m_pDisplay, true, false, bSkinned);
		BindSprites(v);
		glVertexAttribPointer(ShaderProgramCache::Attribute_Joints, 4, GL_FLOAT, GL_FALSE, 0, joints);
		glVertexAttribPointer(ShaderProgramCache::Attribute_Weights, 4, GL_FLOAT, GL_FALSE, 0, weights);
		if (bSkinned)
		{
			glEnableVertexAttribArray(ShaderProgramCache::Attribute_Joints);
			glEnableVertexAttribArray(ShaderProgramCache::Attribute_Weights);
		}
		glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
		glDisableVertexAttribArray(ShaderProgramCache::Attribute_Joints);
		glDisableVertexAttribArray(ShaderProgramCache::Attribute_Weights);
		return std::make_pair(m_Context.ReadPixel(2, 4)[0], m_Context.ReadPixel(6, 4)[0]);
	};

	const auto unskinned = draw(false);
	Matrix4 bones[2];
	MatrixTranslation(bones[0], 5, 5, 5);
	MatrixIdentity(bones[1]);
	m_State.SetBoneMatrices(bones, 2, true);
	EXPECT_EQ(draw(true), unskinned) << "identity bone";
	EXPECT_EQ(unskinned, std::make_pair(uint8_t(255), uint8_t(0)));

	MatrixTranslation(bones[1], 1, 0, 0);
	m_State.SetBoneMatrices(bones, 2, true);
	EXPECT_EQ(draw(true), std::make_pair(uint8_t(0), uint8_t(255))) << "moved right by its bone";
}

class GLES2ProgramsYUYV : public GLES2Programs
{
protected:
	GLES2ProgramsYUYV() { m_iWidth = 1024, m_iHeight = 1; }

	static Rgba Decode(int y, int u, int v)
	{
		const float Y = (y - 16) / 255.0f, U = (u - 128) / 255.0f, V = (v - 128) / 255.0f;
		return {1.1643f * Y + 1.5958f * V, 1.1643f * Y - 0.39173f * U - 0.81290f * V, 1.1643f * Y + 2.017f * U, 1};
	}
};

TEST_F(GLES2ProgramsYUYV, Texture512WideDecodes1024PixelsARow)
{
	std::vector<uint8_t> texels;
	auto y0 = [](int k) { return 16 + k % 200; };
	auto y1 = [](int k) { return 16 + (k + 100) % 200; };
	for (int k = 0; k < 512; ++k)
	{
		const uint8_t t[4] = {uint8_t(y0(k)), 128, uint8_t(y1(k)), 128};
		texels.insert(texels.end(), t, t + 4);
	}
	// One coloured texel: Y0 = 100, U = 50, Y1 = 180, V = 200.
	texels[300 * 4 + 0] = 100;
	texels[300 * 4 + 1] = 50;
	texels[300 * 4 + 2] = 180;
	texels[300 * 4 + 3] = 200;
	MakeTexture(0, 512, 1, texels);
	m_State.effect = EffectMode_YUYV422;
	m_State.fTexture0Width = 512;
	DrawSprites(Quad());

	std::vector<uint8_t> row(1024 * 4);
	glReadPixels(0, 0, 1024, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
	int wrong = 0;
	for (int x = 0; x < 1024; ++x)
	{
		const int k = x / 2;
		if (k == 300)
			continue;
		const int want = Byte(1.1643f * ((x % 2 == 0 ? y0(k) : y1(k)) - 16) / 255.0f);
		for (int c = 0; c < 3; ++c)
			wrong += std::abs(row[x * 4 + c] - want) > 1;
	}
	EXPECT_EQ(wrong, 0);

	const std::vector<uint8_t> left(row.begin() + 600 * 4, row.begin() + 601 * 4);
	const std::vector<uint8_t> right(row.begin() + 601 * 4, row.begin() + 602 * 4);
	ExpectPixel(left, Decode(100, 50, 200), "Y0 of the coloured texel");
	ExpectPixel(right, Decode(180, 50, 200), "Y1 of the coloured texel");
}
} // namespace
