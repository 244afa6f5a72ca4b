// Textures, staging, render targets and read-back of the OpenGL ES 2 renderer.

#include <memory>

#include "GLES2TestSupport.h"

using namespace GLES2Testing;

namespace
{
// A channel value (0..255) into the bits of a mask.
uint32_t Pack(uint32_t mask, int value)
{
	if (mask == 0)
		return 0;
	int shift = 0;
	while (((mask >> shift) & 1) == 0)
		++shift;
	const uint32_t max = mask >> shift;
	return ((static_cast<uint32_t>(value) * max + 127) / 255 << shift) & mask;
}

// A w x h surface of the display's description of the format, every pixel c.
std::unique_ptr<RageSurface> SolidSurface(RageDisplay &d, RagePixelFormat pf, int w, int h, const Rgba &c)
{
	const PixelFormatDesc *desc = d.GetPixelFormatDesc(pf);
	std::unique_ptr<RageSurface> img(
		CreateSurface(w, h, desc->bpp, desc->masks[0], desc->masks[1], desc->masks[2], desc->masks[3]));
	uint32_t value = 0;
	if (pf == RagePixelFormat_PAL)
	{
		img->format->palette->colors[3] = RageSurfaceColor{static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
		                                                   static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.a)};
		value = 3;
	}
	else
	{
		value = Pack(desc->masks[0], c.r) | Pack(desc->masks[1], c.g) | Pack(desc->masks[2], c.b) |
		        Pack(desc->masks[3], c.a);
	}
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
			img->SetPixel(x, y, value);
	return img;
}

// An RGB8 surface whose rows in pixels hold exactly `bytes` bytes (w*3*h).
std::unique_ptr<RageSurface> RGB8Surface(RageDisplay &d, int w, int h, const Rgba &c)
{
	return SolidSurface(d, RagePixelFormat_RGB8, w, h, c);
}
} // namespace

TEST_F(GLES2Test, EveryFormatUploadsAndReadsBack)
{
	struct Case
	{
		RagePixelFormat pf;
		Rgba in;
		Rgba out; // opaque where the format has no alpha
	};
	const Case cases[] = {
		{RagePixelFormat_RGBA8, {10, 120, 240, 77}, {10, 120, 240, 77}},
		{RagePixelFormat_BGRA8, {10, 120, 240, 77}, {10, 120, 240, 77}},
		{RagePixelFormat_RGBA4, {255, 0, 255, 0}, {255, 0, 255, 0}},
		{RagePixelFormat_RGB5A1, {0, 255, 255, 255}, {0, 255, 255, 255}},
		{RagePixelFormat_RGB5, {255, 255, 0, 255}, {255, 255, 0, 255}},
		{RagePixelFormat_RGB8, {10, 120, 240, 255}, {10, 120, 240, 255}},
		{RagePixelFormat_PAL, {30, 60, 90, 120}, {30, 60, 90, 120}},
		{RagePixelFormat_BGR8, {10, 120, 240, 255}, {10, 120, 240, 255}},
		{RagePixelFormat_A1BGR5, {255, 0, 0, 255}, {255, 0, 0, 255}},
		{RagePixelFormat_X1RGB5, {0, 0, 255, 255}, {0, 0, 255, 255}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(RagePixelFormatToString(c.pf));
		std::unique_ptr<RageSurface> img = SolidSurface(D(), c.pf, 3, 2, c.in);
		const TextureHandle t = D().CreateTexture(c.pf, img.get(), false);
		ASSERT_NE(t, 0u);
		std::unique_ptr<RageSurface> back(D().GetTextureSurface(t));
		ASSERT_NE(back, nullptr);
		EXPECT_EQ(back->w, 4);
		EXPECT_EQ(back->h, 2);
		EXPECT_TRUE(Near(PixelAt(back.get(), 2, 1), c.out)) << PixelAt(back.get(), 2, 1);
		D().DeleteTexture(t);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}
}

TEST_F(GLES2Test, TexturesAreAllocatedInPowersOfTwo)
{
	std::unique_ptr<RageSurface> img = SolidSurface(D(), RagePixelFormat_RGBA8, 300, 200, Rgba{1, 2, 3, 4});
	const TextureHandle t = D().CreateTexture(RagePixelFormat_RGBA8, img.get(), true);
	const TextureInfo &info = g_GLES2.textures.at(static_cast<unsigned>(t));
	EXPECT_EQ(info.width, 512);
	EXPECT_EQ(info.height, 256);
	EXPECT_TRUE(info.mipmaps);

	std::unique_ptr<RageSurface> back(D().GetTextureSurface(t));
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->w, 512);
	EXPECT_EQ(back->h, 256);
	EXPECT_TRUE(Near(PixelAt(back.get(), 299, 199), Rgba{1, 2, 3, 4}));

	// Filtering: mipmapped minification unless nearest is asked for.
	D().SetTexture(0, t);
	D().SetTextureFiltering(0, true);
	GLint min = 0;
	glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
	EXPECT_EQ(min, GL_LINEAR_MIPMAP_NEAREST);
	D().SetTextureFiltering(0, false);
	glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
	EXPECT_EQ(min, GL_NEAREST);

	D().DeleteTexture(t);
	EXPECT_EQ(g_GLES2.textures.count(static_cast<unsigned>(t)), 0u);
	EXPECT_EQ(g_GLES2.draw.units[0].texture, 0u);
}

TEST_F(GLES2Test, TextureSurfaceOfNothingIsNone)
{
	EXPECT_EQ(D().GetTextureSurface(0), nullptr);
	GLuint foreign = 0;
	glGenTextures(1, &foreign);
	EXPECT_EQ(D().GetTextureSurface(foreign), nullptr);
	glDeleteTextures(1, &foreign);
	D().DeleteTexture(0);
}

TEST_F(GLES2Test, LargeUpdatesAreStagedWhenStagingIsOn)
{
	struct Case
	{
		const char *staging;
		int w, h; // RGB8: pitch w * 3
		int maps;
	};
	const Case cases[] = {
		{"1", 1387, 63, 0},  // 262,143 bytes: direct
		{"1", 256, 342, 1},  // 262,656 bytes: staged
		{"0", 256, 342, 0},  // staging off
	};
	std::unique_ptr<RageSurface> blank = RGB8Surface(D(), 2048, 512, Rgba{0, 0, 0, 255});
	const TextureHandle t = D().CreateTexture(RagePixelFormat_RGB8, blank.get(), false);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " staging " << c.staging);
		setenv("QV_GLES2_STAGING", c.staging, 1);
		RageDisplay_GLES2::ChooseStreamingModes();

		const Rgba colour{static_cast<int>(c.w % 200), 50, static_cast<int>(c.h % 200), 255};
		std::unique_ptr<RageSurface> img = RGB8Surface(D(), c.w, c.h, colour);
		MapBufferSpy spy;
		D().UpdateTexture(t, img.get(), 10, 20, c.w, c.h);
		EXPECT_EQ(spy.calls, c.maps);
		std::unique_ptr<RageSurface> back(D().GetTextureSurface(t));
		EXPECT_TRUE(Near(PixelAt(back.get(), 10 + c.w - 1, 20 + c.h - 1), colour));
		EXPECT_TRUE(Near(PixelAt(back.get(), 10, 20), colour));
	}
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, StagingBoundaryIsAQuarterMebibyteOfRows)
{
	// The rows of an update of exactly 262,144 bytes (RGBA8, 256 x 256) are
	// staged; updating fewer rows of the same surface goes direct.
	std::unique_ptr<RageSurface> img = SolidSurface(D(), RagePixelFormat_RGBA8, 256, 256, Rgba{9, 8, 7, 6});
	const TextureHandle t = D().CreateTexture(RagePixelFormat_RGBA8, img.get(), false);
	for (int rows : {256, 255})
	{
		MapBufferSpy spy;
		D().UpdateTexture(t, img.get(), 0, 0, 256, rows);
		EXPECT_EQ(spy.calls, rows == 256 ? 1 : 0) << rows;
	}
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, FailedStagingMapUploadsDirectly)
{
	std::unique_ptr<RageSurface> img = SolidSurface(D(), RagePixelFormat_RGBA8, 256, 256, Rgba{0, 0, 0, 255});
	const TextureHandle t = D().CreateTexture(RagePixelFormat_RGBA8, img.get(), false);
	std::unique_ptr<RageSurface> update = SolidSurface(D(), RagePixelFormat_RGBA8, 256, 256, Rgba{200, 100, 50, 255});
	MapBufferSpy spy(true);
	D().UpdateTexture(t, update.get(), 0, 0, 256, 256);
	EXPECT_EQ(spy.calls, 1);
	GLint bound = -1;
	glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
	EXPECT_EQ(bound, 0);
	std::unique_ptr<RageSurface> back(D().GetTextureSurface(t));
	EXPECT_TRUE(Near(PixelAt(back.get(), 128, 128), Rgba{200, 100, 50, 255}));
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, WithoutPixelBuffersUpdatesGoDirect)
{
	g_GLES2.caps.pixelBuffers = false;
	RageDisplay_GLES2::ChooseStreamingModes();
	EXPECT_FALSE(g_GLES2.staging);
	std::unique_ptr<RageSurface> img = SolidSurface(D(), RagePixelFormat_RGBA8, 256, 256, Rgba{1, 2, 3, 255});
	const TextureHandle t = D().CreateTexture(RagePixelFormat_RGBA8, img.get(), false);
	MapBufferSpy spy;
	D().UpdateTexture(t, img.get(), 0, 0, 256, 256);
	EXPECT_EQ(spy.calls, 0);
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, RenderTargetsHaveTheirExactSize)
{
	RenderTargetOptions o;
	o.targetWidth = 300;
	o.targetHeight = 200;
	o.depthBuffer = true;
	int w = 0, h = 0;
	const TextureHandle t = D().CreateRenderTarget(o, w, h);
	EXPECT_EQ(w, 300);
	EXPECT_EQ(h, 200);
	ASSERT_EQ(g_mapRenderTargets.count(static_cast<unsigned>(t)), 1u);
	const RenderTargetInfo *info = g_mapRenderTargets.at(static_cast<unsigned>(t));
	EXPECT_NE(info->depthRenderbuffer, 0u);
	EXPECT_EQ(g_GLES2.textures.at(static_cast<unsigned>(t)).width, 300);
	std::unique_ptr<RageSurface> back(D().GetTextureSurface(t));
	EXPECT_EQ(back->w, 300);
	EXPECT_EQ(back->h, 200);

	D().DeleteTexture(t);
	EXPECT_EQ(g_mapRenderTargets.count(static_cast<unsigned>(t)), 0u);
	EXPECT_EQ(g_GLES2.textures.count(static_cast<unsigned>(t)), 0u);
	EXPECT_FALSE(glIsTexture(static_cast<GLuint>(t)));
}

TEST_F(GLES2Test, SwitchingIntoATargetAndBackKeepsCameraAndViewport)
{
	D().LoadMenuPerspective(45, 640, 480, 320, 240);
	const Matrix4 projection = *D().GetProjectionTop();
	const Matrix4 view = *D().GetViewTop();

	const TextureHandle a = BeginTarget(8, 8);
	GLint vp[4] = {};
	glGetIntegerv(GL_VIEWPORT, vp);
	EXPECT_EQ(vp[2], 8);
	EXPECT_TRUE(g_GLES2.draw.bFlipVertically);
	EXPECT_EQ(D().GetRenderTarget(), a);

	// From one target straight into another: the first switch back is implied.
	RenderTargetOptions o;
	o.targetWidth = 5;
	o.targetHeight = 3;
	int w = 0, h = 0;
	const TextureHandle b = D().CreateRenderTarget(o, w, h);
	D().SetRenderTarget(b, true);
	glGetIntegerv(GL_VIEWPORT, vp);
	EXPECT_EQ(vp[2], 5);
	EXPECT_EQ(vp[3], 3);
	D().SetRenderTarget(0);

	EXPECT_EQ(D().GetRenderTarget(), 0u);
	EXPECT_FALSE(g_GLES2.draw.bFlipVertically);
	EXPECT_EQ(memcmp(D().GetProjectionTop(), &projection, sizeof(Matrix4)), 0);
	EXPECT_EQ(memcmp(D().GetViewTop(), &view, sizeof(Matrix4)), 0);
	glGetIntegerv(GL_VIEWPORT, vp);
	EXPECT_EQ(vp[0], 0);
	EXPECT_EQ(vp[1], 0);
	EXPECT_EQ(vp[2], WINDOW_WIDTH);
	EXPECT_EQ(vp[3], WINDOW_HEIGHT);
	GLint fb = -1;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
	EXPECT_EQ(fb, 0);
	D().DeleteTexture(a);
	D().DeleteTexture(b);
}

TEST_F(GLES2Test, PreservedTargetKeepsItsPixels)
{
	const TextureHandle t = BeginTarget(4, 4);
	DrawQuad(0, 0, 4, 4, Rgba{0, 255, 0, 255});
	D().SetRenderTarget(0);

	D().SetRenderTarget(t, true);
	D().SetRenderTarget(0);
	std::unique_ptr<RageSurface> kept(D().GetTextureSurface(t));
	EXPECT_TRUE(Near(PixelAt(kept.get(), 2, 2), Rgba{0, 255, 0, 255}));

	D().SetRenderTarget(t, false);
	D().SetRenderTarget(0);
	std::unique_ptr<RageSurface> cleared(D().GetTextureSurface(t));
	EXPECT_TRUE(Near(PixelAt(cleared.get(), 2, 2), Rgba{0, 0, 0, 0}));
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, TargetPixelsKeepTheDrawingsOrientation)
{
	// Drawn with y down into a target, read back with row 0 at the top.
	const TextureHandle t = BeginTarget(4, 4);
	DrawQuad(0, 0, 4, 1, Rgba{255, 0, 0, 255});
	DrawQuad(0, 3, 1, 4, Rgba{0, 0, 255, 255});
	std::unique_ptr<RageSurface> img(EndTarget(t));
	EXPECT_TRUE(Near(PixelAt(img.get(), 3, 0), Rgba{255, 0, 0, 255}));
	EXPECT_TRUE(Near(PixelAt(img.get(), 0, 3), Rgba{0, 0, 255, 255}));
	EXPECT_TRUE(Near(PixelAt(img.get(), 3, 3), Rgba{0, 0, 0, 0}));
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, TexturedQuadSamplesItsTexture)
{
	std::unique_ptr<RageSurface> img = SolidSurface(D(), RagePixelFormat_RGBA8, 2, 2, Rgba{0, 0, 0, 255});
	img->SetPixel(1, 1, Pack(0xFF, 255) | Pack(0xFF000000, 255)); // red, bottom-right texel
	const TextureHandle tex = D().CreateTexture(RagePixelFormat_RGBA8, img.get(), false);

	const TextureHandle t = BeginTarget(2, 2);
	D().SetTexture(0, tex);
	D().SetTextureFiltering(0, false);
	const Rgba white{255, 255, 255, 255};
	const std::vector<SpriteVertex> v = {Vertex(0, 0, white, 0, 0), Vertex(2, 0, white, 1, 0),
	                                     Vertex(2, 2, white, 1, 1), Vertex(0, 2, white, 0, 1)};
	D().DrawQuads(v.data(), 4);
	std::unique_ptr<RageSurface> back(EndTarget(t));
	EXPECT_TRUE(Near(PixelAt(back.get(), 1, 1), Rgba{255, 0, 0, 255})) << PixelAt(back.get(), 1, 1);
	EXPECT_TRUE(Near(PixelAt(back.get(), 0, 0), Rgba{0, 0, 0, 255})) << PixelAt(back.get(), 0, 0);
	D().DeleteTexture(t);
	D().DeleteTexture(tex);
}

TEST_F(GLES2Test, ScreenshotHasNoAlphaMaskTextureSurfaceHasOne)
{
	std::unique_ptr<RageSurface> shot(D().CreateScreenshot());
	ASSERT_NE(shot, nullptr);
	EXPECT_EQ(shot->format->BitsPerPixel, 32);
	EXPECT_EQ(shot->format->Mask[3], 0u);
	EXPECT_EQ(shot->format->Mask[0], D().GetPixelFormatDesc(RagePixelFormat_RGBA8)->masks[0]);

	const TextureHandle t = BeginTarget(2, 2);
	std::unique_ptr<RageSurface> img(EndTarget(t));
	EXPECT_EQ(img->format->Mask[3], 0xFF000000u);
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, UpdateLargerThanItsSurfaceIsCutToTheSurface)
{
	std::unique_ptr<RageSurface> blank = SolidSurface(D(), RagePixelFormat_RGBA8, 64, 64, Rgba{0, 0, 0, 255});
	const TextureHandle t = D().CreateTexture(RagePixelFormat_RGBA8, blank.get(), false);
	std::unique_ptr<RageSurface> small = SolidSurface(D(), RagePixelFormat_RGBA8, 4, 4, Rgba{0, 200, 0, 255});
	TestSupport::RecentLogLines log;
	D().UpdateTexture(t, small.get(), 0, 0, 64, 64);
	EXPECT_EQ(log.Count("UpdateTexture: a 64x64 update from a 4x4 surface is cut to the surface"), 1);
	std::unique_ptr<RageSurface> back(D().GetTextureSurface(t));
	EXPECT_TRUE(Near(PixelAt(back.get(), 3, 3), Rgba{0, 200, 0, 255}));
	EXPECT_TRUE(Near(PixelAt(back.get(), 4, 4), Rgba{0, 0, 0, 255}));
	D().DeleteTexture(t);
}
