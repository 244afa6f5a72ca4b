// The OpenGL ES 2 renderer's start-up and the state it keeps or hands to GL.

#include <memory>

#include "GLES2TestSupport.h"
#include "ManagerCallLog.h"
#include "RageMath.h"
#include "RageTextureManager.h"

#include <algorithm>

using namespace GLES2Testing;

TEST_F(GLES2Test, StartsWithItsNameKeyedLineAndCapabilities)
{
	EXPECT_EQ(D().GetApiDescription(), "OpenGL (GLES2 renderer)");
	EXPECT_NE(std::string(RageLog::GetKeyedLines()).find("Current renderer: OpenGL ES"), std::string::npos);
	const ActualVideoModeParams a = D().GetActualVideoModeParams();
	EXPECT_EQ(a.windowWidth, WINDOW_WIDTH);
	EXPECT_EQ(a.windowHeight, WINDOW_HEIGHT);

	// llvmpipe offers everything the main paths need.
	EXPECT_GE(D().GetMaxTextureSize(), 2048);
	EXPECT_TRUE(g_GLES2.caps.gpuSkinning);
	EXPECT_TRUE(g_GLES2.caps.pixelBuffers);
	EXPECT_TRUE(g_GLES2.caps.mapBufferRange);
	EXPECT_TRUE(D().SupportsGpuSkinning());
	EXPECT_EQ(D().GetNumTextureUnits(), 2);
	EXPECT_TRUE(D().SupportsRenderToTexture());
	EXPECT_TRUE(D().SupportsShaders());
	EXPECT_TRUE(D().SupportsPerVertexTextureScale());
	EXPECT_EQ(D().CreateTextureLock(), nullptr);
	for (int e = 0; e < NUM_EffectMode; ++e)
		EXPECT_TRUE(D().IsEffectModeSupported(static_cast<EffectMode>(e)));

	// Defaults: refilled vertices, staging on.
	EXPECT_EQ(g_GLES2.streamMode, StreamMode_Refill);
	EXPECT_TRUE(g_GLES2.staging);
}

TEST_F(GLES2Test, InitLogsTheGLStrings)
{
	// A second renderer in the same process starts the same way.
	delete m_pDisplay;
	TestSupport::RecentLogLines log;
	m_pDisplay = new RageDisplay_GLES2;
	DISPLAY = m_pDisplay;
	VideoModeParams p;
	p.windowed = true;
	p.width = 32;
	p.height = 32;
	p.bpp = 32;
	ASSERT_EQ(D().Init(p, false), "");
	for (const char *line : {"GL Vendor: ", "GL Renderer: ", "GL Version: ", "GLSL Version: ", "GL Max texture size: ",
	                         "Pixel buffers: yes, large updates staged in them; sprite vertices: refilled"})
		EXPECT_EQ(log.Count(line), 1) << line;
}

TEST_F(GLES2Test, PixelFormatDescriptionsAreInMemoryByteOrder)
{
	struct Row
	{
		RagePixelFormat pf;
		int bpp;
		uint32_t r, g, b, a;
		bool supported;
	};
	const Row rows[] = {
		{RagePixelFormat_RGBA8, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, true},
		{RagePixelFormat_BGRA8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, false},
		{RagePixelFormat_RGBA4, 16, 0xF000, 0x0F00, 0x00F0, 0x000F, true},
		{RagePixelFormat_RGB5A1, 16, 0xF800, 0x07C0, 0x003E, 0x0001, true},
		{RagePixelFormat_RGB5, 16, 0xF800, 0x07C0, 0x003E, 0, false},
		{RagePixelFormat_RGB8, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0, true},
		{RagePixelFormat_PAL, 8, 0, 0, 0, 0, false},
		{RagePixelFormat_BGR8, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0, false},
		{RagePixelFormat_A1BGR5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, false},
		{RagePixelFormat_X1RGB5, 16, 0x7C00, 0x03E0, 0x001F, 0, false},
	};
	for (const Row &row : rows)
	{
		SCOPED_TRACE(RagePixelFormatToString(row.pf));
		const PixelFormatDesc *d = D().GetPixelFormatDesc(row.pf);
		EXPECT_EQ(d->bpp, row.bpp);
		EXPECT_EQ(d->masks[0], row.r);
		EXPECT_EQ(d->masks[1], row.g);
		EXPECT_EQ(d->masks[2], row.b);
		EXPECT_EQ(d->masks[3], row.a);
		EXPECT_EQ(D().SupportsTextureFormat(row.pf, true), row.supported);
	}
}

TEST_F(GLES2Test, TextureUnitsAboveOneAreIgnored)
{
	D().SetTexture(2, 77);
	D().SetTexture(3, 78);
	EXPECT_EQ(g_GLES2.activeUnit, 0);

	D().SetTexture(1, 0);
	EXPECT_EQ(g_GLES2.activeUnit, 1);
	D().ClearAllTextures();
	EXPECT_EQ(g_GLES2.activeUnit, 0);
	GLint active = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	EXPECT_EQ(active, GL_TEXTURE0);
	EXPECT_EQ(g_GLES2.draw.units[0].texture, 0u);
	EXPECT_EQ(g_GLES2.draw.units[1].texture, 0u);
}

TEST_F(GLES2Test, ZTestOffKeepsDepthTestWithAlways)
{
	struct Case
	{
		ZTestMode mode;
		GLint func;
		bool enabled;
	};
	for (const Case &c : {Case{ZTestMode_WriteOnPass, GL_LEQUAL, true}, Case{ZTestMode_WriteOnFail, GL_GREATER, true},
	                      Case{ZTestMode_Off, GL_ALWAYS, false}})
	{
		D().SetZTestMode(c.mode);
		EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
		GLint func = 0;
		glGetIntegerv(GL_DEPTH_FUNC, &func);
		EXPECT_EQ(func, c.func);
		EXPECT_EQ(D().IsZTestEnabled(), c.enabled);
	}

	D().SetZWrite(false);
	EXPECT_FALSE(D().IsZWriteEnabled());
	GLboolean mask = GL_TRUE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
	EXPECT_EQ(mask, GL_FALSE);
	// A depth clear writes the depth buffer and puts the mask back.
	D().ClearZBufferNow();
	glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
	EXPECT_EQ(mask, GL_FALSE);
}

TEST_F(GLES2Test, BoneMatricesKeepAtMostSixtyFour)
{
	std::vector<Matrix4> bones(80, IdentityMatrix);
	const int iCounter = g_GLES2.draw.iBoneCounter;
	D().SetBoneMatrices(bones.data(), 80);
	EXPECT_EQ(g_GLES2.draw.iBoneCount, 64);
	D().SetBoneMatrices(nullptr, 0);
	EXPECT_EQ(g_GLES2.draw.iBoneCount, 0);
	EXPECT_EQ(g_GLES2.draw.iBoneCounter, iCounter + 2);

	// Without the uniform room, no bones are kept.
	g_GLES2.caps.gpuSkinning = false;
	D().SetBoneMatrices(bones.data(), 3);
	EXPECT_EQ(g_GLES2.draw.iBoneCount, 0);
	EXPECT_FALSE(D().SupportsGpuSkinning());
}

TEST_F(GLES2Test, BlendModesCombineWithTheTarget)
{
	struct Case
	{
		BlendMode mode;
		Rgba expected; // over a (100, 100, 100, 255) target, source (60, 20, 200, 255)
	};
	const Case cases[] = {
		{BlendMode_Normal, {60, 20, 200, 255}},
		{BlendMode_Add, {160, 120, 255, 255}},
		{BlendMode_Subtract, {0, 0, 0, 0}}, // reverse: target x (1 - alpha) - source
		{BlendMode_Modulate, {24, 8, 78, 255}},
		{BlendMode_CopySrc, {60, 20, 200, 255}},
		{BlendMode_NoEffect, {100, 100, 100, 255}},
		{BlendMode_InvertDest, {0, 0, 100, 255}}, // source - target
	};
	const TextureHandle t = BeginTarget(static_cast<int>(std::size(cases)), 1);
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		const float x = static_cast<float>(i);
		D().SetBlendMode(BlendMode_CopySrc);
		DrawQuad(x, 0, x + 1, 1, Rgba{100, 100, 100, 255});
		D().SetBlendMode(cases[i].mode);
		DrawQuad(x, 0, x + 1, 1, Rgba{60, 20, 200, 255});
	}
	std::unique_ptr<RageSurface> img(EndTarget(t));
	ASSERT_NE(img, nullptr);
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		const Rgba got = PixelAt(img.get(), static_cast<int>(i), 0);
		EXPECT_TRUE(Near(got, cases[i].expected)) << "mode " << cases[i].mode << ": " << got;
	}
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, FramesDrawIntoTheWindowAndLeaveNoGLError)
{
	for (int frame = 0; frame < 3; ++frame)
	{
		ASSERT_TRUE(D().BeginFrame());
		D().ClearAllTextures();
		D().LoadMenuPerspective(0, WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_WIDTH / 2.0f, WINDOW_HEIGHT / 2.0f);
		DrawQuad(0, 0, 16, 16, Rgba{255, 0, 0, 255});
		std::unique_ptr<RageSurface> shot(D().CreateScreenshot());
		D().EndFrame();
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		ASSERT_NE(shot, nullptr);
		EXPECT_EQ(shot->w, WINDOW_WIDTH);
		EXPECT_EQ(shot->h, WINDOW_HEIGHT);
		// Row 0 of the screenshot is the top of the window.
		EXPECT_TRUE(Near(PixelAt(shot.get(), 2, 2), Rgba{255, 0, 0, PixelAt(shot.get(), 2, 2).a}));
		EXPECT_TRUE(Near(PixelAt(shot.get(), 40, 40), Rgba{0, 0, 0, PixelAt(shot.get(), 40, 40).a}));
		EXPECT_EQ(shot->format->Mask[3], 0u);
	}
}

TEST_F(GLES2Test, NewContextForgetsWhatTheOldOneHeld)
{
	// Something of everything tied to the context.
	const TextureHandle target = BeginTarget(4, 4);
	DrawQuad(0, 0, 4, 4, Rgba{0, 0, 255, 255});
	D().SetRenderTarget(0);
	std::unique_ptr<RageSurface> img(D().GetTextureSurface(target));
	D().SetLighting(true);
	D().SetEffectMode(EffectMode_Screen);
	ASSERT_GT(g_GLES2.programs.GetNumCachedPrograms(), 0u);
	ASSERT_NE(g_GLES2.stream.GetName(), 0u);

	auto *pTextures = new RageTextureManager;
	TEXTUREMAN = pTextures;
	ManagerCallLog::Enable(true);
	ManagerCallLog::Clear();

	// Another colour depth brings a new context.
	VideoModeParams p = D().GetActualVideoModeParams();
	p.bpp = 16;
	bool bNewDevice = false;
	ASSERT_EQ(D().SetVideoMode(p, bNewDevice), "");
	ASSERT_TRUE(bNewDevice);
	const std::vector<std::string> calls = ManagerCallLog::Take();
	ManagerCallLog::Enable(false);
	TEXTUREMAN = nullptr;
	delete pTextures;
	EXPECT_NE(std::find(calls.begin(), calls.end(), "RageTextureManager::InvalidateAllTextures"), calls.end());

	EXPECT_TRUE(g_mapRenderTargets.empty());
	EXPECT_TRUE(g_GLES2.textures.empty());
	EXPECT_EQ(g_GLES2.programs.GetNumCachedPrograms(), 0u);
	EXPECT_EQ(g_GLES2.stream.GetName(), 0u);
	EXPECT_EQ(g_GLES2.indices.GetQuadBuffer(), 0u);
	EXPECT_FALSE(g_GLES2.draw.bLighting);
	EXPECT_EQ(g_GLES2.draw.effect, EffectMode_Normal);
	EXPECT_EQ(g_GLES2.activeUnit, 0);

	// Drawing builds what it needs again.
	const TextureHandle again = BeginTarget(4, 4);
	DrawQuad(0, 0, 4, 4, Rgba{0, 255, 0, 255});
	std::unique_ptr<RageSurface> back(EndTarget(again));
	EXPECT_TRUE(Near(PixelAt(back.get(), 1, 1), Rgba{0, 255, 0, 255})) << PixelAt(back.get(), 1, 1);
	D().DeleteTexture(again);
}
