#include "GlRenderTestSupport.h"

#include "FullscreenTexture.h"
#include "RageTextureRenderTarget.h"
#include "RenderTarget_FramebufferObject.h"

namespace
{
	// A window-side target that records what the display asks of it.
	class FakeWindowTarget : public RenderTarget
	{
	public:
		void Create(const RenderTargetOptions &options, int &w, int &h) override
		{
			m_options = options;
			w = 1024;
			h = 1024;
		}
		TextureHandle GetTextureHandle() const override { return 4242; }
		void StartDrawing() override {}
		void FinishDrawing() override {}
		bool FlipsVertically() const override { return false; }
	};

	RenderTargetOptions Options(int w, int h, bool depth = false, bool alpha = true, bool floatColor = false)
	{
		RenderTargetOptions o;
		o.targetWidth = w;
		o.targetHeight = h;
		o.depthBuffer = depth;
		o.alphaChannel = alpha;
		o.floatColor = floatColor;
		return o;
	}

	std::array<uint8_t, 4> TexturePixel(TextureHandle h, int x, int y, int iTexWidth, int iTexHeight)
	{
		std::vector<uint8_t> data(static_cast<size_t>(iTexWidth) * iTexHeight * 4);
		glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(h));
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		const size_t i = (static_cast<size_t>(y) * iTexWidth + x) * 4;
		return {data[i], data[i + 1], data[i + 2], data[i + 3]};
	}

	std::array<int, 4> Viewport()
	{
		std::array<int, 4> v{};
		glGetIntegerv(GL_VIEWPORT, v.data());
		return v;
	}
}

class OpenGLRenderTarget : public GlRenderTest
{
protected:
	ScopedDisplay<GlTargetDisplay> m_Display;
};

TEST_F(OpenGLRenderTarget, TextureIsPowerOfTwoAndDrawingUsesTheRequestedSize)
{
	int w = 0, h = 0;
	const TextureHandle t = m_Display->CreateRenderTarget(Options(300, 200), w, h);
	ASSERT_NE(t, 0u);
	EXPECT_EQ(w, 512);
	EXPECT_EQ(h, 256);
	EXPECT_EQ(m_Display->GetRenderTarget(), 0u);

	m_Display->SetRenderTarget(t, false);
	EXPECT_EQ(m_Display->GetRenderTarget(), t);
	EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 300, 200}));
	EXPECT_TRUE(IsRenderTargetFlipY());
	GLint frontFace = 0;
	glGetIntegerv(GL_FRONT_FACE, &frontFace);
	EXPECT_EQ(frontFace, GL_CW);

	m_Display->SetRenderTarget(0);
	EXPECT_EQ(m_Display->GetRenderTarget(), 0u);
	EXPECT_FALSE(IsRenderTargetFlipY());
	glGetIntegerv(GL_FRONT_FACE, &frontFace);
	EXPECT_EQ(frontFace, GL_CCW);
	EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 64, 64}));
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGLRenderTarget, DrawnPixelsReachTheTextureAndPreserveKeepsThem)
{
	int w = 0, h = 0;
	const TextureHandle t = m_Display->CreateRenderTarget(Options(16, 16, true), w, h);
	ASSERT_NE(t, 0u);

	m_Display->SetRenderTarget(t, false);
	ResetMatrices();
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_BLEND);
	glDisable(GL_TEXTURE_2D);
	DrawFullQuad({1, 0, 0, 1});
	m_Display->SetRenderTarget(0);
	EXPECT_EQ(TexturePixel(t, 3, 3, w, h), (std::array<uint8_t, 4>{255, 0, 0, 255}));

	struct Case
	{
		bool preserve;
		std::array<uint8_t, 4> expected;
	};
	for (const Case &c : {Case{true, {255, 0, 0, 255}}, Case{false, {0, 0, 0, 0}}})
	{
		m_Display->SetRenderTarget(t, c.preserve);
		m_Display->SetRenderTarget(0);
		EXPECT_EQ(TexturePixel(t, 3, 3, w, h), c.expected) << "preserve " << c.preserve;
	}
}

TEST_F(OpenGLRenderTarget, ClearWithoutPreserveEmptiesDepthOnlyWithADepthBuffer)
{
	int w = 0, h = 0;
	const TextureHandle t = m_Display->CreateRenderTarget(Options(8, 8, true), w, h);
	m_Display->SetRenderTarget(t, false);
	float depth = 0;
	glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
	EXPECT_FLOAT_EQ(depth, 1.0f);
	GLint bits = -1;
	glGetIntegerv(GL_DEPTH_BITS, &bits);
	EXPECT_GT(bits, 0);
	m_Display->SetRenderTarget(0);

	const TextureHandle noDepth = m_Display->CreateRenderTarget(Options(8, 8, false), w, h);
	m_Display->SetRenderTarget(noDepth, false);
	glGetIntegerv(GL_DEPTH_BITS, &bits);
	EXPECT_EQ(bits, 0);
	m_Display->SetRenderTarget(0);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGLRenderTarget, SwitchingTargetsPassesThroughTheWindowAndKeepsTheCameraStack)
{
	int w = 0, h = 0;
	const TextureHandle a = m_Display->CreateRenderTarget(Options(32, 32), w, h);
	const TextureHandle b = m_Display->CreateRenderTarget(Options(16, 8), w, h);
	ASSERT_NE(a, b);
	const Matrix4 projectionBefore = *m_Display->GetProjectionTop();

	m_Display->SetRenderTarget(a, false);
	m_Display->LoadMenuPerspective(0, 32, 32, 16, 16);
	m_Display->SetRenderTarget(b, false);
	EXPECT_EQ(m_Display->GetRenderTarget(), b);
	EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 16, 8}));
	m_Display->SetRenderTarget(0);

	EXPECT_EQ(m_Display->GetRenderTarget(), 0u);
	for (int i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(m_Display->GetProjectionTop()->m[i], projectionBefore.m[i]) << i;
}

TEST_F(OpenGLRenderTarget, FloatColourNeedsTheDriverExtension)
{
	struct Case
	{
		bool alpha;
		bool floatColor;
		bool driverHasFloat;
		GLint internalFormat;
	};
	const bool bHadFloat = GLEW_ARB_texture_float;
	for (const Case &c : {Case{true, false, true, GL_RGBA8}, Case{true, true, false, GL_RGBA8},
	                      Case{false, true, false, GL_RGB8}, Case{true, true, true, GL_RGBA16F_ARB},
	                      Case{false, true, true, GL_RGB16F_ARB}})
	{
		if (c.driverHasFloat && !bHadFloat)
			continue;
		__GLEW_ARB_texture_float = c.driverHasFloat;
		int w = 0, h = 0;
		RenderTarget_FramebufferObject target;
		target.Create(Options(4, 4, false, c.alpha, c.floatColor), w, h);
		GLint format = 0;
		glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(target.GetTextureHandle()));
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
		EXPECT_EQ(format, c.internalFormat) << c.alpha << c.floatColor << c.driverHasFloat;
	}
	__GLEW_ARB_texture_float = bHadFloat;
}

TEST_F(OpenGLRenderTarget, WithoutFramebufferObjectsTheWindowsTargetIsUsed)
{
	const GLboolean bHadFbo = __GLEW_EXT_framebuffer_object;
	__GLEW_EXT_framebuffer_object = GL_FALSE;
	int w = 0, h = 0;

	m_Display->makeWindowTarget = [] { return new FakeWindowTarget; };
	EXPECT_EQ(m_Display->CreateRenderTarget(Options(300, 200), w, h), 4242u);
	EXPECT_EQ(w, 1024);

	// A window without targets of its own: nothing is made.
	m_Display->makeWindowTarget = [] { return nullptr; };
	EXPECT_EQ(m_Display->CreateRenderTarget(Options(300, 200), w, h), 0u);

	__GLEW_EXT_framebuffer_object = bHadFbo;
	EXPECT_TRUE(DeleteGLRenderTarget(4242));
}

TEST_F(OpenGLRenderTarget, DeletedOrDroppedTargetsAreUnknown)
{
	int w = 0, h = 0;
	const TextureHandle t = m_Display->CreateRenderTarget(Options(8, 8), w, h);
	m_Display->DeleteTexture(t);
	EXPECT_FALSE(DeleteGLRenderTarget(t));
	EXPECT_FALSE(glIsTexture(static_cast<GLuint>(t)));

	// A new context drops every target without touching GL names.
	const TextureHandle u = m_Display->CreateRenderTarget(Options(8, 8), w, h);
	m_Display->SetRenderTarget(u, false);
	ASSERT_NO_FATAL_FAILURE(RecreateContext());
	DeleteAllGLRenderTargets();
	EXPECT_EQ(m_Display->GetRenderTarget(), 0u);
	EXPECT_FALSE(DeleteGLRenderTarget(u));
}

TEST_F(OpenGLRenderTarget, UnknownHandleIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	int w = 0, h = 0;
	const TextureHandle t = m_Display->CreateRenderTarget(Options(8, 8), w, h);
	m_Display->DeleteTexture(t);
	EXPECT_EXIT(m_Display->SetRenderTarget(t), ::testing::ExitedWithCode(1),
	            "g_mapRenderTargets.find\\(iTexture\\) != g_mapRenderTargets.end\\(\\)");
}

namespace
{
	std::vector<float> Tops(const RageDisplay &d)
	{
		std::vector<float> v;
		for (const Matrix4 *m : {d.GetProjectionTop(), d.GetViewTop(), d.GetWorldTop(), d.GetCentering()})
			v.insert(v.end(), m->m, m->m + 16);
		return v;
	}
}

TEST_F(OpenGLRenderTarget, TextureTargetsNestAndRestoreTheStacks)
{
	RageTextureKey key;
	key.Init();
	key.SetFilename("outer");
	RageTextureRenderTarget outer(key, Options(300, 200));
	key.SetFilename("inner");
	RageTextureRenderTarget inner(key, Options(16, 16));
	EXPECT_EQ(outer.GetTextureWidth(), 512);
	EXPECT_EQ(outer.GetTextureHeight(), 256);
	EXPECT_EQ(outer.GetImageWidth(), 300);
	EXPECT_EQ(outer.GetImageHeight(), 200);
	ASSERT_EQ(outer.GetFrameRects().size(), 1u);
	EXPECT_FLOAT_EQ(outer.GetFrameRects()[0].right, 300.f / 512);

	m_Display->ChangeCentering(5, 5, 10, 10);
	const std::vector<float> before = Tops(m_Display.display);
	outer.BeginRenderingTo(false);
	EXPECT_EQ(m_Display->GetRenderTarget(), outer.GetTextureHandle());
	inner.BeginRenderingTo(false);
	EXPECT_EQ(m_Display->GetRenderTarget(), inner.GetTextureHandle());
	inner.FinishRenderingTo();
	EXPECT_EQ(m_Display->GetRenderTarget(), outer.GetTextureHandle());
	EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 300, 200}));
	outer.FinishRenderingTo();
	EXPECT_EQ(m_Display->GetRenderTarget(), 0u);
	EXPECT_EQ(Tops(m_Display.display), before);
}

TEST_F(OpenGLRenderTarget, TextureTargetReloadMakesANewTargetAndDeletionFreesIt)
{
	RageTextureKey key;
	key.Init();
	key.SetFilename("reloaded");
	TextureHandle h = 0;
	{
		RageTextureRenderTarget t(key, Options(8, 8));
		t.Reload();
		h = t.GetTextureHandle();
		ASSERT_NE(h, 0u);
		t.BeginRenderingTo(false);
		EXPECT_EQ(m_Display->GetRenderTarget(), h);
		t.FinishRenderingTo();
	}
	EXPECT_FALSE(DeleteGLRenderTarget(h));
}

TEST(FullscreenTexture, DrawsOneQuadOverTheRenderSizeAndKeepsTheCamera)
{
	TestSupport::EnsureLog();
	RecordingDisplay d;
	DISPLAY = &d;
	std::unique_ptr<RageTextureRenderTarget> t(CreateFullscreenTexture(1280, 720));
	EXPECT_EQ(t->GetPath(), "FullscreenTexture1280x720");
	EXPECT_TRUE(t->GetOptions().depthBuffer);
	EXPECT_TRUE(t->GetOptions().alphaChannel);
	EXPECT_FALSE(t->GetOptions().floatColor);
	const std::vector<float> before = Tops(d);
	DrawFullscreenTexture(d, *t, 1280, 720);
	EXPECT_EQ(d.quadCounts, std::vector<int>{4});
	EXPECT_EQ(Tops(d), before);
	t.reset();
	DISPLAY = nullptr;
}

TEST_F(OpenGLRenderTarget, AHandleCreatedTwiceIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	__GLEW_EXT_framebuffer_object = GL_FALSE;
	m_Display->makeWindowTarget = [] { return new FakeWindowTarget; };
	int w = 0, h = 0;
	m_Display->CreateRenderTarget(Options(8, 8), w, h);
	EXPECT_EXIT(m_Display->CreateRenderTarget(Options(8, 8), w, h), ::testing::ExitedWithCode(1),
	            "g_mapRenderTargets.find\\(iTexture\\) == g_mapRenderTargets.end\\(\\)");
	DeleteGLRenderTarget(4242);
}

TEST_F(OpenGLRenderTarget, TextureTargetDrawsAgainAfterANewContextAndReload)
{
	RageTextureKey key;
	key.Init();
	key.SetFilename("survivor");
	RageTextureRenderTarget t(key, Options(8, 8));

	// What a mode change with a new device does to it.
	ASSERT_NO_FATAL_FAILURE(RecreateContext());
	t.Invalidate();
	DeleteAllGLRenderTargets();
	EXPECT_EQ(t.GetTextureHandle(), 0u);
	t.Reload();
	ASSERT_NE(t.GetTextureHandle(), 0u);

	t.BeginRenderingTo(false);
	ResetMatrices();
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_TEXTURE_2D);
	DrawFullQuad({0, 0, 1, 1});
	t.FinishRenderingTo();
	EXPECT_EQ(TexturePixel(t.GetTextureHandle(), 2, 2, t.GetTextureWidth(), t.GetTextureHeight()),
	          (std::array<uint8_t, 4>{0, 0, 255, 255}));
}
