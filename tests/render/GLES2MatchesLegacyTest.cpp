// The same scene through the OpenGL renderer and through the OpenGL ES 2
// renderer in each streaming mode: the screenshots agree within a small
// tolerance.

#include <memory>

#include "GLES2TestSupport.h"
#include "RageDisplay_Legacy.h"
#include "RageFileManager.h"
#include "TestSupport.h"

using namespace GLES2Testing;

namespace
{
constexpr int W = 64, H = 48;

// Any 8-bit-channel surface's pixel, alpha ignored.
Rgba ShotPixel(const RageSurface *s, int x, int y)
{
	const uint32_t v = s->GetPixel(x, y);
	int c[3] = {};
	for (int i = 0; i < 3; ++i)
	{
		const uint32_t mask = s->format->Mask[i];
		uint32_t shift = 0;
		while (mask != 0 && ((mask >> shift) & 1) == 0)
			++shift;
		c[i] = mask == 0 ? 0 : static_cast<int>((v & mask) >> shift);
	}
	return Rgba{c[0], c[1], c[2], 255};
}

// Gradient background, a nearest-filtered textured quad, an added
// half-transparent quad and a fan, drawn in a menu camera over the window.
std::unique_ptr<RageSurface> DrawScene(RageDisplay &d)
{
	std::unique_ptr<RageSurface> tex(CreateSurface(2, 2, 32, d.GetPixelFormatDesc(RagePixelFormat_RGBA8)->masks[0],
	                                               d.GetPixelFormatDesc(RagePixelFormat_RGBA8)->masks[1],
	                                               d.GetPixelFormatDesc(RagePixelFormat_RGBA8)->masks[2],
	                                               d.GetPixelFormatDesc(RagePixelFormat_RGBA8)->masks[3]));
	const uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu}; // red, green, blue, white
	for (int i = 0; i < 4; ++i)
		tex->SetPixel(i % 2, i / 2, texels[i]);
	const TextureHandle t = d.CreateTexture(RagePixelFormat_RGBA8, tex.get(), false);

	EXPECT_TRUE(d.BeginFrame());
	d.CameraPushMatrix();
	d.LoadMenuPerspective(0, W, H, W / 2.0f, H / 2.0f);
	d.ClearAllTextures();

	std::vector<SpriteVertex> bg = {Vertex(0, 0, Rgba{255, 0, 0, 255}), Vertex(W, 0, Rgba{0, 255, 0, 255}),
	                                Vertex(W, H, Rgba{0, 0, 255, 255}), Vertex(0, H, Rgba{255, 255, 255, 255})};
	d.DrawQuads(bg.data(), 4);

	d.SetTexture(0, t);
	d.SetTextureMode(0, TextureMode_Modulate);
	d.SetTextureFiltering(0, false);
	const Rgba grey{200, 200, 200, 255};
	std::vector<SpriteVertex> textured = {Vertex(4, 4, grey, 0, 0), Vertex(20, 4, grey, 1, 0),
	                                      Vertex(20, 20, grey, 1, 1), Vertex(4, 20, grey, 0, 1)};
	d.DrawQuads(textured.data(), 4);
	d.ClearAllTextures();

	d.SetBlendMode(BlendMode_Add);
	std::vector<SpriteVertex> added = Quad(30, 10, 60, 40, Rgba{0, 100, 50, 128});
	d.DrawQuads(added.data(), 4);
	d.SetBlendMode(BlendMode_Normal);

	std::vector<SpriteVertex> fan = {Vertex(12, 36, Rgba{255, 255, 0, 255}), Vertex(4, 28, Rgba{255, 255, 0, 255}),
	                                 Vertex(20, 28, Rgba{255, 255, 0, 255}), Vertex(20, 44, Rgba{255, 255, 0, 255}),
	                                 Vertex(4, 44, Rgba{255, 255, 0, 255})};
	d.DrawFan(fan.data(), 5);

	d.CameraPopMatrix();
	std::unique_ptr<RageSurface> shot(d.CreateScreenshot());
	d.EndFrame();
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	d.DeleteTexture(t);
	return shot;
}

VideoModeParams Mode()
{
	VideoModeParams p;
	p.windowed = true;
	p.width = W;
	p.height = H;
	p.bpp = 32;
	p.windowTitle = "scene";
	p.fDisplayAspectRatio = static_cast<float>(W) / H;
	return p;
}

class RenderersAgree : public TestSupport::XvfbTest
{
protected:
	void SetUp() override
	{
		XvfbTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		TestSupport::EnsureLog();
		FILEMAN = new RageFileManager("korrtest");
		FILEMAN->Mount("dir", m_Dir.Path(), "/");
	}
	void TearDown() override
	{
		unsetenv("QV_GLES2_STREAM");
		delete FILEMAN;
		FILEMAN = nullptr;
	}

	TestSupport::TempDir m_Dir;

	template <class Renderer>
	std::unique_ptr<RageSurface> Shot()
	{
		auto display = std::make_unique<Renderer>();
		DISPLAY = display.get();
		EXPECT_EQ(display->Init(Mode(), true), "");
		std::unique_ptr<RageSurface> shot = DrawScene(*display);
		display.reset();
		DISPLAY = nullptr;
		return shot;
	}
};
} // namespace

TEST_F(RenderersAgree, SceneMatchesTheOpenGLRendererInEveryStreamingMode)
{
	const std::unique_ptr<RageSurface> legacy = Shot<RageDisplay_Legacy>();
	ASSERT_NE(legacy, nullptr);
	ASSERT_EQ(legacy->w, W);
	ASSERT_EQ(legacy->h, H);
	for (const char *mode : {"refill", "ring", "memory"})
	{
		SCOPED_TRACE(mode);
		setenv("QV_GLES2_STREAM", mode, 1);
		const std::unique_ptr<RageSurface> gles = Shot<RageDisplay_GLES2>();
		ASSERT_NE(gles, nullptr);
		ASSERT_EQ(gles->w, W);
		ASSERT_EQ(gles->h, H);
		int iDiffering = 0;
		for (int y = 0; y < H; ++y)
			for (int x = 0; x < W; ++x)
				if (!Near(ShotPixel(legacy.get(), x, y), ShotPixel(gles.get(), x, y), 3))
				{
					if (++iDiffering <= 5)
						ADD_FAILURE() << "(" << x << ", " << y << "): OpenGL " << ShotPixel(legacy.get(), x, y)
						              << ", GLES2 " << ShotPixel(gles.get(), x, y);
				}
		EXPECT_EQ(iDiffering, 0);
		// The scene is really there: the textured quad's red texel, the fan.
		EXPECT_TRUE(Near(ShotPixel(gles.get(), 6, 6), Rgba{200, 0, 0, 255})) << ShotPixel(gles.get(), 6, 6);
		EXPECT_TRUE(Near(ShotPixel(gles.get(), 12, 40), Rgba{255, 255, 0, 255})) << ShotPixel(gles.get(), 12, 40);
	}
}
