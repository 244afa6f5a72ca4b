// Effect modes and script shaders through the whole OpenGL renderer: its
// texture units, vertex arrays and shader wiring, on a private Xvfb.

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <filesystem>
#include <memory>

#include "EffectFormulas.h"
#include "LegacyDisplayTest.h"
#include "RageDisplay_Legacy.h"
#include "RageFileManager.h"
#include "RageShader.h"
#include "RageSurface.h"
#include "RecentLogLines.h"
#include "TestSupport.h"
#include "XvfbServer.h"

using namespace EffectFormulas;

namespace
{
	constexpr int SIZE = 64;

	VideoModeParams Mode(int bpp = 32)
	{
		VideoModeParams p;
		p.windowed = true;
		p.width = p.height = SIZE;
		p.bpp = bpp;
		p.windowTitle = "LegacyEffectModesTest";
		p.fDisplayAspectRatio = 1;
		return p;
	}

	Bytes ReadWindow(int x, int y)
	{
		Bytes px{};
		glReadBuffer(GL_BACK);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		return px;
	}
}

class LegacyEffectModes : public TestSupport::LegacyDisplayTest
{
protected:
	LegacyEffectModes() : LegacyDisplayTest(Mode()) {}

	void SetUp() override
	{
		// The built-in shaders and two script shaders, written before the
		// file manager caches the folder.
		namespace fs = std::filesystem;
		const fs::path shaders = fs::path(m_Dir.Path()) / "Data/Shaders/GLSL";
		fs::create_directories(shaders);
		fs::copy(fs::path(KORR_SOURCE_DIR) / "Data/Shaders/GLSL", shaders, fs::copy_options::recursive);
		TestSupport::WriteOsFile(fs::path(m_Dir.Path()) / "swap.frag", "vec4 Shade() { return qv_Color.bgra; }\n");
		TestSupport::WriteOsFile(fs::path(m_Dir.Path()) / "bad.frag", "vec4 Shad() { return vec4(1.0); }\n");
		LegacyDisplayTest::SetUp();
	}

	TextureHandle Texture(const Bytes &rgba)
	{
		const PixelFormatDesc *d = m_pDisplay->GetPixelFormatDesc(RagePixelFormat_RGBA8);
		std::unique_ptr<RageSurface> img(CreateSurface(1, 1, 32, d->masks[0], d->masks[1], d->masks[2], d->masks[3]));
		img->SetPixel(0, 0, rgba[0] | rgba[1] << 8 | rgba[2] << 16 | static_cast<uint32_t>(rgba[3]) << 24);
		return m_pDisplay->CreateTexture(RagePixelFormat_RGBA8, img.get(), false);
	}

	// A quad over the whole default 640 x 480 view in one colour.
	void DrawFull(VertexColor c)
	{
		SpriteVertex v[4];
		const float xy[4][2] = {{0, 0}, {0, 480}, {640, 480}, {640, 0}};
		for (int i = 0; i < 4; ++i)
		{
			v[i].p = Vector3(xy[i][0], xy[i][1], 0);
			v[i].c = c;
			v[i].t = Vector2(xy[i][0] / 640, xy[i][1] / 480);
		}
		m_pDisplay->DrawQuads(v, 4);
	}

	void BeginFrame()
	{
		ASSERT_TRUE(m_pDisplay->BeginFrame());
		m_pDisplay->SetAlphaTest(false);
	}
};

TEST_F(LegacyEffectModes, BlendEffectsDrawTheirFormulasThroughTheRenderer)
{
	struct Case
	{
		EffectMode mode;
		Bytes under, over;
		uint8_t fill;
	};
	// Opaque under layers: the result is opaque, so the frame's blending
	// does not change it.
	const Case cases[] = {
		{EffectMode_ColorBurn, {200, 150, 100, 255}, {128, 200, 50, 255}, 255},
		{EffectMode_Overlay, {100, 150, 200, 255}, {60, 128, 220, 255}, 191},
		{EffectMode_Screen, {100, 150, 200, 255}, {60, 128, 220, 0}, 255},
		{EffectMode_HardMix, {150, 100, 50, 255}, {200, 60, 160, 255}, 128},
	};
	for (const Case &c : cases)
	{
		ASSERT_TRUE(m_pDisplay->IsEffectModeSupported(c.mode)) << EffectModeToString(c.mode);
		const TextureHandle under = Texture(c.under), over = Texture(c.over);
		BeginFrame();
		m_pDisplay->SetTexture(0, under);
		m_pDisplay->SetTexture(1, over);
		m_pDisplay->SetEffectMode(c.mode);
		DrawFull(VertexColor(255, 255, 255, c.fill));
		m_pDisplay->SetEffectMode(EffectMode_Normal);
		const Color v{1, 1, 1, c.fill / 255.f};
		Color e = Expected(c.mode, FromBytes(c.under), FromBytes(c.over), v);
		e.a = 1; // the window has no alpha channel
		ExpectNear(ReadWindow(SIZE / 2, SIZE / 2), e, EffectModeToString(c.mode));
		m_pDisplay->EndFrame();
		m_pDisplay->ClearAllTextures();
		m_pDisplay->DeleteTexture(under);
		m_pDisplay->DeleteTexture(over);
	}
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LegacyEffectModes, ScriptShaderChangesThePixelsAndABrokenOneDrawsPlain)
{
	std::string err;
	RageShader *pSwap = RageShader::Load("/swap.frag", err);
	RageShader *pBad = RageShader::Load("/bad.frag", err);
	ASSERT_NE(pSwap, nullptr) << err;
	ASSERT_NE(pBad, nullptr);
	ASSERT_TRUE(m_pDisplay->SupportsShaders());

	struct Case
	{
		RageShader *shader;
		Bytes expected;
	};
	TestSupport::RecentLogLines log;
	for (const Case &c : {Case{pSwap, {0, 0, 255, 255}}, Case{pBad, {255, 0, 0, 255}}, Case{pBad, {255, 0, 0, 255}},
	                      Case{nullptr, {255, 0, 0, 255}}})
	{
		BeginFrame();
		m_pDisplay->SetTexture(0, 0);
		m_pDisplay->SetShader(c.shader);
		DrawFull(VertexColor(255, 0, 0, 255));
		m_pDisplay->SetShader(nullptr);
		EXPECT_EQ(ReadWindow(SIZE / 2, SIZE / 2), c.expected) << (c.shader ? c.shader->GetPath() : "none");
		m_pDisplay->EndFrame();
	}
	EXPECT_EQ(log.Count("The shader /bad.frag didn't compile"), 1) << ::testing::PrintToString(log.Lines());

	// A new GL context compiles the broken one again.
	bool bNewDevice = false;
	ASSERT_EQ(m_pDisplay->SetVideoMode(Mode(16), bNewDevice), "");
	if (!bNewDevice)
		GTEST_SKIP() << "the window kept its GL context for 16 bits";
	BeginFrame();
	m_pDisplay->SetShader(pBad);
	m_pDisplay->SetShader(nullptr);
	m_pDisplay->EndFrame();
	EXPECT_EQ(log.Count("The shader /bad.frag didn't compile"), 2);
}
