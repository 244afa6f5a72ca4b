#include "GlRenderTestSupport.h"

#include <cmath>

#include "EffectFormulas.h"
#include "OpenGLShaders.h"
#include "RageShader.h"
#include "RenderTarget_FramebufferObject.h"

using namespace EffectFormulas;

class OpenGLShaders : public GlRenderTest
{
protected:
	void SetUp() override
	{
		GlRenderTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		m_bHadGl20 = GLEW_VERSION_2_0;
		m_pTarget = StartDrawingIntoNewTarget(8);
		glDisable(GL_BLEND);
		glDisable(GL_DEPTH_TEST);
		ResetMatrices();
	}
	void TearDown() override
	{
		if (m_pContext != nullptr)
			__GLEW_VERSION_2_0 = m_bHadGl20;
		m_pTarget.reset();
		GlRenderTest::TearDown();
	}

	void BindTextures(GLuint under, GLuint over)
	{
		glActiveTextureARB(GL_TEXTURE1_ARB);
		glBindTexture(GL_TEXTURE_2D, over);
		glActiveTextureARB(GL_TEXTURE0_ARB);
		glBindTexture(GL_TEXTURE_2D, under);
	}

	void WriteShaderFile(const std::string &name, const std::string &text)
	{
		TestSupport::WriteOsFile(ShaderFolder() / name, text);
	}

	bool m_bHadGl20 = false;
	std::unique_ptr<RenderTarget_FramebufferObject> m_pTarget;
};

TEST_F(OpenGLShaders, EveryBuiltInProgramBuildsWithoutWarnings)
{
	TestSupport::RecentLogLines log;
	InitShaders();
	for (int m = EffectMode_Normal; m < NUM_EffectMode; ++m)
		EXPECT_TRUE(IsGLEffectModeSupported(static_cast<EffectMode>(m))) << EffectModeToString(static_cast<EffectMode>(m));
	EXPECT_NE(GetTextureMatrixScalingProgram(), 0u);
	EXPECT_GE(GetTextureMatrixScaleAttribute(), 0);
	EXPECT_TRUE(GLSupportsPerVertexTextureScale());
	EXPECT_TRUE(GLSupportsShaders());
	for (int stage : {1, 2})
	{
		ApplyCelShaded(stage, nullptr);
		EXPECT_NE(CurrentProgram(), 0u) << "cel stage " << stage;
	}
	ApplyCelShaded(0, nullptr);
	EXPECT_EQ(CurrentProgram(), 0u);
	EXPECT_EQ(log.Count("WARNING"), 0) << ::testing::PrintToString(log.Lines());
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGLShaders, EffectModesDrawTheirFormulas)
{
	struct Case
	{
		EffectMode mode;
		Bytes under, over;
		std::array<float, 4> vertex; // alpha is the blends' fill
		const char *what;
	};
	const Case cases[] = {
		{EffectMode_Unpremultiply, {100, 50, 25, 200}, {0, 0, 0, 0}, {1, 1, 1, 1}, "unpremultiply"},
		{EffectMode_ColorBurn, {200, 150, 100, 255}, {128, 200, 50, 255}, {1, 1, 1, 1}, "colour burn"},
		{EffectMode_ColorBurn, {200, 150, 100, 128}, {128, 200, 50, 200}, {1, 1, 1, 0.8f}, "colour burn, see-through"},
		{EffectMode_ColorDodge, {100, 80, 60, 255}, {100, 120, 40, 255}, {1, 1, 1, 1}, "colour dodge"},
		{EffectMode_VividLight, {150, 100, 50, 255}, {200, 60, 160, 255}, {1, 1, 1, 0.9f}, "vivid light"},
		{EffectMode_HardMix, {150, 100, 50, 255}, {200, 60, 160, 255}, {1, 1, 1, 0.5f}, "hard mix"},
		{EffectMode_Overlay, {100, 150, 200, 255}, {60, 128, 220, 255}, {1, 1, 1, 0.75f}, "overlay"},
		{EffectMode_Screen, {100, 150, 200, 255}, {60, 128, 220, 255}, {1, 1, 1, 0.75f}, "screen"},
		{EffectMode_CompositeAlpha, {100, 50, 25, 200}, {128, 0, 0, 255}, {1, 0.5f, 1, 0.8f}, "alpha composite"},
		{EffectMode_LifeBar, {200, 100, 0, 180}, {0, 0, 0, 0}, {0.2f, 0.4f, 0.6f, 0.5f}, "life bar"},
		// An opaque under with a transparent over gives the under colour.
		{EffectMode_Screen, {100, 150, 200, 255}, {60, 128, 220, 0}, {1, 1, 1, 1}, "screen, over transparent"},
		{EffectMode_HardMix, {100, 150, 200, 255}, {60, 128, 220, 0}, {1, 1, 1, 1}, "hard mix, over transparent"},
		// Both layers transparent: transparent black, not NaN.
		{EffectMode_ColorBurn, {100, 150, 200, 0}, {60, 128, 220, 0}, {1, 1, 1, 1}, "colour burn, both transparent"},
		{EffectMode_HardMix, {100, 150, 200, 0}, {60, 128, 220, 0}, {1, 1, 1, 1}, "hard mix, both transparent"},
	};

	InitShaders();
	for (const Case &c : cases)
	{
		const GLuint under = MakeTexture(c.under), over = MakeTexture(c.over);
		BindTextures(under, over);
		glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
		glClear(GL_COLOR_BUFFER_BIT);
		ApplyEffectMode(c.mode, nullptr);
		DrawFullQuad(c.vertex);
		ApplyEffectMode(EffectMode_Normal, nullptr);

		const Color v{c.vertex[0], c.vertex[1], c.vertex[2], c.vertex[3]};
		ExpectNear(ReadPixel(4, 4),
		           Expected(c.mode, FromBytes(c.under), FromBytes(c.over), v), c.what);
		glDeleteTextures(1, &under);
		glDeleteTextures(1, &over);
	}
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGLShaders, YuyvDecodesTwoPixelsPerTexel)
{
	InitShaders();
	// Two texels: Y0 U Y1 V each.
	const GLuint tex = MakeTextureFrom({100, 140, 180, 120, 60, 100, 220, 150}, 2);
	BindTextures(tex, 0);
	glViewport(0, 0, 4, 1);
	ApplyEffectMode(EffectMode_YUYV422, nullptr);
	GLint iWidth = 0;
	glGetUniformivARB(CurrentProgram(), glGetUniformLocationARB(CurrentProgram(), "TextureWidth"), &iWidth);
	EXPECT_EQ(iWidth, 2);
	DrawFullQuad({1, 1, 1, 1});
	ApplyEffectMode(EffectMode_Normal, nullptr);

	const float Y[4] = {100, 180, 60, 220}, U[2] = {140, 100}, V[2] = {120, 150};
	for (int x = 0; x < 4; ++x)
		ExpectNear(ReadPixel(x, 0), YuvToRgb(Y[x] / 255, U[x / 2] / 255, V[x / 2] / 255),
		           "pixel " + std::to_string(x));
	glDeleteTextures(1, &tex);
}

TEST_F(OpenGLShaders, YuyvGetsTheBoundTexturesWidth)
{
	InitShaders();
	const GLuint tex = MakeTexture({0, 0, 0, 0}, 1024);
	BindTextures(tex, 0);
	ApplyEffectMode(EffectMode_YUYV422, nullptr);
	GLint iWidth = 0;
	glGetUniformivARB(CurrentProgram(), glGetUniformLocationARB(CurrentProgram(), "TextureWidth"), &iWidth);
	EXPECT_EQ(iWidth, 1024);
	ApplyEffectMode(EffectMode_Normal, nullptr);
	glDeleteTextures(1, &tex);
}

TEST_F(OpenGLShaders, ValuesPastTheEffectsUseNoProgram)
{
	InitShaders();
	for (EffectMode m : {static_cast<EffectMode>(12), NUM_EffectMode, EffectMode_Invalid, static_cast<EffectMode>(-1)})
	{
		ApplyEffectMode(EffectMode_ColorBurn, nullptr);
		ASSERT_NE(CurrentProgram(), 0u);
		ApplyEffectMode(m, nullptr);
		EXPECT_EQ(CurrentProgram(), 0u) << static_cast<int>(m);
		EXPECT_FALSE(IsGLEffectModeSupported(m)) << static_cast<int>(m);
	}
}

TEST_F(OpenGLShaders, MissingPartnerLinksTheVertexShaderAlone)
{
	std::filesystem::remove(ShaderFolder() / "Shell.frag");
	TestSupport::RecentLogLines log;
	InitShaders();
	EXPECT_EQ(log.Count("Error compiling shader Data/Shaders/GLSL/Shell.frag: "), 1)
		<< ::testing::PrintToString(log.Lines());
	ApplyCelShaded(1, nullptr);
	EXPECT_NE(CurrentProgram(), 0u);
	ApplyCelShaded(0, nullptr);
}

TEST_F(OpenGLShaders, BrokenOrMissingFilesLeaveTheirEffectUnsupported)
{
	std::filesystem::remove(ShaderFolder() / "Color burn.frag");
	WriteShaderFile("Screen.frag", "this is not GLSL");
	TestSupport::RecentLogLines log;
	InitShaders();

	EXPECT_EQ(log.Count("Error compiling shader Data/Shaders/GLSL/Color burn.frag: "), 1);
	EXPECT_EQ(log.Count("Error compiling shader Data/Shaders/GLSL/Screen.frag:"), 1)
		<< ::testing::PrintToString(log.Lines());
	for (EffectMode m : {EffectMode_ColorBurn, EffectMode_Screen})
	{
		EXPECT_FALSE(IsGLEffectModeSupported(m));
		ApplyEffectMode(EffectMode_Overlay, nullptr);
		ApplyEffectMode(m, nullptr);
		EXPECT_EQ(CurrentProgram(), 0u) << EffectModeToString(m);
	}
	EXPECT_TRUE(IsGLEffectModeSupported(EffectMode_Overlay));
}

TEST_F(OpenGLShaders, ScalingProgramWithoutItsAttributeIsDropped)
{
	WriteShaderFile("Texture matrix scaling.vert", "void main() { gl_Position = ftransform(); }");
	InitShaders();
	EXPECT_EQ(GetTextureMatrixScalingProgram(), 0u);
	EXPECT_EQ(GetTextureMatrixScaleAttribute(), -1);
	EXPECT_FALSE(GLSupportsPerVertexTextureScale());
}

TEST_F(OpenGLShaders, WithoutOpenGL2OnlyVertexProgramsAreBuilt)
{
	__GLEW_VERSION_2_0 = GL_FALSE;
	TestSupport::RecentLogLines log;
	InitShaders();
	// Ten fragment-only programs and three partners.
	EXPECT_EQ(log.Count("Fragment shaders not supported by driver. Some effects will not be available."), 13)
		<< ::testing::PrintToString(log.Lines());
	EXPECT_NE(GetTextureMatrixScalingProgram(), 0u);
	EXPECT_TRUE(IsGLEffectModeSupported(EffectMode_DistanceField));
	for (EffectMode m : {EffectMode_Unpremultiply, EffectMode_ColorBurn, EffectMode_YUYV422, EffectMode_LifeBar})
		EXPECT_FALSE(IsGLEffectModeSupported(m)) << EffectModeToString(m);
	ApplyCelShaded(2, nullptr);
	EXPECT_NE(CurrentProgram(), 0u);
	ApplyCelShaded(0, nullptr);
	EXPECT_FALSE(GLSupportsShaders());
}

TEST_F(OpenGLShaders, ScriptShaderDrawsWithItsUniforms)
{
	TestSupport::WriteOsFile(m_Dir / "tint.frag",
	                         "uniform vec3 tint;\nvec4 Shade() { return vec4(tint, 1.0) * qv_Color; }\n");
	std::string err;
	RageShader *pShader = RageShader::Load("/tint.frag", err);
	ASSERT_NE(pShader, nullptr) << err;
	const float green[3] = {0, 1, 0};
	pShader->SetUniform("tint", green, 3);

	InitShaders();
	ApplyScriptShader(pShader);
	const GLhandleARB hProgram = CurrentProgram();
	EXPECT_NE(hProgram, 0u);
	DrawFullQuad({1, 1, 1, 1});
	EXPECT_EQ(ReadPixel(4, 4), (Bytes{0, 255, 0, 255}));

	// Effect modes wait while the script shader is current, and come back
	// when it goes.
	ApplyEffectMode(EffectMode_ColorBurn, pShader);
	EXPECT_EQ(CurrentProgram(), hProgram);
	ApplyScriptShader(nullptr);
	EXPECT_NE(CurrentProgram(), 0u);
	EXPECT_NE(CurrentProgram(), hProgram);
	ApplyEffectMode(EffectMode_Normal, nullptr);
	EXPECT_EQ(CurrentProgram(), 0u);
}

TEST_F(OpenGLShaders, BrokenScriptShaderWarnsOncePerContext)
{
	TestSupport::WriteOsFile(m_Dir / "broken.frag", "vec4 NotShade() { return vec4(1.0); }\n");
	std::string err;
	RageShader *pShader = RageShader::Load("/broken.frag", err);
	ASSERT_NE(pShader, nullptr) << err;
	const std::string sWarning = "The shader /broken.frag didn't compile; what it's on draws without it:";

	InitShaders();
	TestSupport::RecentLogLines log;
	for (int i = 0; i < 3; ++i)
	{
		ApplyScriptShader(pShader);
		EXPECT_EQ(CurrentProgram(), 0u);
	}
	EXPECT_EQ(log.Count(sWarning), 1) << ::testing::PrintToString(log.Lines());

	// A new context tries it again.
	m_pTarget->ForgetGLNames();
	ASSERT_NO_FATAL_FAILURE(RecreateContext());
	InitShaders();
	ApplyScriptShader(pShader);
	EXPECT_EQ(log.Count(sWarning), 2);
}

TEST_F(OpenGLShaders, CelPassLightsInTwoBands)
{
	InitShaders();
	const Bytes texel{200, 160, 100, 255};
	const GLuint tex = MakeTexture(texel);
	BindTextures(tex, 0);
	const float light[4] = {0, 0, 1, 0};
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glLightfv(GL_LIGHT0, GL_POSITION, light);
	const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
	glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
	const float a = std::sqrt(3 * 0.2f * 0.2f);

	struct Case
	{
		Vector3 normal;
		Color expected;
	};
	const Color t = FromBytes(texel);
	const float dark = std::min(std::max(0.f, a) + 0.25f, 1.f);
	const Case cases[] = {
		{{0, 0, 1}, {t.r, t.g, t.b, 1}},                                     // facing the light
		{{1, 0, 0}, {t.r * 0.6f * dark, t.g * 0.75f * dark, t.b * 0.9f * dark, 1}}, // side on: the dark band
	};
	for (const Case &c : cases)
	{
		glClear(GL_COLOR_BUFFER_BIT);
		ApplyCelShaded(2, nullptr);
		glNormal3f(c.normal.x, c.normal.y, c.normal.z);
		DrawFullQuad({1, 1, 1, 1});
		ApplyCelShaded(0, nullptr);
		ExpectNear(ReadPixel(4, 4), c.expected,
		           "normal x " + std::to_string(c.normal.x));
	}
	glDeleteTextures(1, &tex);
}

TEST_F(OpenGLShaders, DistanceFieldEdgeFollowsTheMedian)
{
	InitShaders();
	struct Case
	{
		Bytes field;
		float alpha;
	};
	// The median of the three channels decides; 0.5 is the edge.
	for (const Case &c : {Case{{255, 255, 0, 255}, 0.6f}, Case{{0, 255, 0, 255}, 0}, Case{{200, 40, 220, 255}, 0.6f}})
	{
		const GLuint tex = MakeTexture(c.field);
		BindTextures(tex, 0);
		glClear(GL_COLOR_BUFFER_BIT);
		ApplyEffectMode(EffectMode_DistanceField, nullptr);
		DrawFullQuad({0.2f, 0.4f, 0.6f, 0.6f});
		ApplyEffectMode(EffectMode_Normal, nullptr);
		ExpectNear(ReadPixel(4, 4), {0.2f, 0.4f, 0.6f, c.alpha},
		           "field " + std::to_string(c.field[0]) + "," + std::to_string(c.field[1]));
		glDeleteTextures(1, &tex);
	}
}
