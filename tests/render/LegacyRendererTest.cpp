// The OpenGL renderer on a private Xvfb with Mesa's software GL (llvmpipe):
// start-up, textures of every pixel format, frames, drawing read back from
// the framebuffer, render states read back from GL, screenshots.

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GlErrors.h"
#include "GlExtensionList.h"
#include "InvalidateObject.h"
#include "LegacyDisplayTest.h"
#include "LuaManager.h"
#include "MessageManager.h"
#include "ModelMesh.h"
#include "PreferenceAccess.h"
#include "PrefsManager.h"
#include "RageCompiledGeometry.h"
#include "RageDisplay_Legacy.h"
#include "RageException.h"
#include "RageFile.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RageSurface.h"
#include "RageTextureLock.h"
#include "RageTextureManager.h"
#include "RenderTarget.h"
#include "VideoModes.h"
#include "RageUtil.h"
#include "RecentLogLines.h"
#include "TestSupport.h"
#include "XvfbServer.h"

#include "stb_image.h"

namespace
{
	constexpr int WIDTH = 320;
	constexpr int HEIGHT = 240;

	VideoModeParams WindowedMode(int bpp = 32)
	{
		VideoModeParams p;
		p.windowed = true;
		p.width = WIDTH;
		p.height = HEIGHT;
		p.bpp = bpp;
		p.vsync = false;
		p.windowTitle = "LegacyRendererTest";
		p.fDisplayAspectRatio = static_cast<float>(WIDTH) / HEIGHT;
		return p;
	}

	struct Rgba
	{
		int r, g, b, a;
	};

	::testing::AssertionResult Near(const Rgba &got, const Rgba &want, int tolerance = 1)
	{
		const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
		for (int x : d)
			if (std::abs(x) > tolerance)
				return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
				                                     << ") want (" << want.r << "," << want.g << "," << want.b << ","
				                                     << want.a << ")";
		return ::testing::AssertionSuccess();
	}

	// One pixel of the back buffer, y counted from the top of the window. The
	// window has no alpha channel: alpha reads 255.
	Rgba ReadBackBuffer(int x, int y, int iWindowHeight = HEIGHT)
	{
		unsigned char px[4] = {};
		glReadBuffer(GL_BACK);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(x, iWindowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
		return Rgba{px[0], px[1], px[2], px[3]};
	}

	// A pixel of a surface of 8-bit channels described by masks.
	Rgba SurfacePixel(const RageSurface *s, int x, int y)
	{
		const uint32_t v = s->GetPixel(x, y);
		const RageSurfaceFormat &f = *s->format;
		auto channel = [&](int i, int def) {
			return f.Mask[i] == 0 ? def : static_cast<int>((v & f.Mask[i]) >> f.Shift[i]);
		};
		return Rgba{channel(0, 0), channel(1, 0), channel(2, 0), channel(3, 255)};
	}

	// Sprite vertices of an axis-aligned rectangle in the default 640 x 480
	// projection.
	std::vector<SpriteVertex> Rect(float l, float t, float r, float b, VertexColor c)
	{
		std::vector<SpriteVertex> v(4);
		const float xy[4][2] = {{l, t}, {l, b}, {r, b}, {r, t}};
		for (int i = 0; i < 4; ++i)
		{
			v[i].p = Vector3(xy[i][0], xy[i][1], 0);
			v[i].c = c;
		}
		return v;
	}

	class CountingInvalidateObject : public InvalidateObject
	{
	public:
		void Invalidate() override { ++count; }
		int count = 0;
	};
}

class LegacyRenderer : public TestSupport::LegacyDisplayTest
{
protected:
	LegacyRenderer() : LegacyDisplayTest(WindowedMode()) {}

	// A frame with a black window and the default states, ready to draw.
	void BeginBlackFrame()
	{
		ASSERT_TRUE(m_pDisplay->BeginFrame());
		m_pDisplay->SetTexture(0, 0);
		m_pDisplay->SetAlphaTest(false);
	}

	void DrawRect(float l, float t, float r, float b, VertexColor c)
	{
		const std::vector<SpriteVertex> v = Rect(l, t, r, b, c);
		m_pDisplay->DrawQuads(v.data(), 4);
	}
};

TEST_F(LegacyRenderer, StartsInTheRequestedWindowedMode)
{
	EXPECT_EQ(m_pDisplay->GetApiDescription(), "OpenGL");
	const ActualVideoModeParams a = m_pDisplay->GetActualVideoModeParams();
	EXPECT_EQ(a.width, WIDTH);
	EXPECT_EQ(a.height, HEIGHT);
	EXPECT_TRUE(a.windowed);
	EXPECT_GE(m_pDisplay->GetNumTextureUnits(), 2);
	EXPECT_GE(m_pDisplay->GetMaxTextureSize(), 2048);
	EXPECT_TRUE(m_pDisplay->SupportsRenderToTexture());
	EXPECT_EQ(m_pDisplay->GetTextureDiagnostics(1), "");
	EXPECT_NE(std::string(RageLog::GetKeyedLines()).find("Current renderer: OpenGL"), std::string::npos);
	DisplaySpecs specs;
	m_pDisplay->GetDisplaySpecs(specs);
	EXPECT_FALSE(specs.empty());
}

TEST_F(LegacyRenderer, PixelFormatMasksDescribeBytesInMemoryOrder)
{
	struct Case
	{
		RagePixelFormat pf;
		int bpp;
		uint32_t masks[4];
	};
	const Case cases[] = {
		{RagePixelFormat_RGBA8, 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
		{RagePixelFormat_BGRA8, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
		{RagePixelFormat_RGB8, 24, {0x0000FF, 0x00FF00, 0xFF0000, 0}},
		{RagePixelFormat_BGR8, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0}},
		{RagePixelFormat_RGBA4, 16, {0xF000, 0x0F00, 0x00F0, 0x000F}},
		{RagePixelFormat_A1BGR5, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}},
	};
	for (const Case &c : cases)
	{
		const PixelFormatDesc *d = m_pDisplay->GetPixelFormatDesc(c.pf);
		EXPECT_EQ(d->bpp, c.bpp) << RagePixelFormatToString(c.pf);
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(d->masks[i], c.masks[i]) << RagePixelFormatToString(c.pf) << " mask " << i;
	}
}

TEST_F(LegacyRenderer, TextureOfEveryPixelFormatReadsBackEqual)
{
	// Channel values that every format holds exactly (0, full, and the
	// middle of 1-, 4- and 5-bit steps are avoided).
	const Rgba colors[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
	                        {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 255, 0}};

	for (int i = 0; i < NUM_RagePixelFormat; ++i)
	{
		const auto pf = static_cast<RagePixelFormat>(i);
		SCOPED_TRACE(RagePixelFormatToString(pf));
		const PixelFormatDesc *d = m_pDisplay->GetPixelFormatDesc(pf);

		// 3 x 2 pixels: odd rows of 16 and 24 bits are not 4-byte aligned.
		std::unique_ptr<RageSurface> img(CreateSurface(3, 2, d->bpp, d->masks[0], d->masks[1], d->masks[2], d->masks[3]));
		for (int p = 0; p < 6; ++p)
		{
			const Rgba &c = colors[p];
			uint32_t v = 0;
			if (d->bpp == 8)
			{
				img->format->palette->colors[p] = RageSurfaceColor{static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
				                                                   static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.a)};
				v = static_cast<uint32_t>(p);
			}
			else
			{
				const int ch[4] = {c.r, c.g, c.b, c.a};
				for (int k = 0; k < 4; ++k)
					if (ch[k] != 0)
						v |= d->masks[k];
			}
			img->SetPixel(p % 3, p / 3, v);
		}

		// Paletted textures need GL_EXT_paletted_texture; without it a
		// paletted image goes into an RGBA8 texture.
		const RagePixelFormat texFormat = m_pDisplay->SupportsTextureFormat(pf) ? pf : RagePixelFormat_RGBA8;
		if (pf != RagePixelFormat_PAL)
		{
			EXPECT_EQ(texFormat, pf);
		}
		const TextureHandle tex = m_pDisplay->CreateTexture(texFormat, img.get(), false);
		ASSERT_NE(tex, 0u);
		std::unique_ptr<RageSurface> back(m_pDisplay->GetTextureSurface(tex));
		ASSERT_NE(back, nullptr);
		EXPECT_EQ(back->w, 4);
		EXPECT_EQ(back->h, 2);
		const bool bHasAlpha = d->masks[3] != 0 || d->bpp == 8;
		for (int p = 0; p < 6; ++p)
		{
			Rgba want = colors[p];
			if (!bHasAlpha)
				want.a = 255;
			EXPECT_TRUE(Near(SurfacePixel(back.get(), p % 3, p / 3), want)) << "pixel " << p;
		}
		m_pDisplay->DeleteTexture(tex);
	}
}

TEST_F(LegacyRenderer, TextureIsAllocatedAtPowerOfTwoWithTheImageTopLeft)
{
	const PixelFormatDesc *d = m_pDisplay->GetPixelFormatDesc(RagePixelFormat_RGBA8);
	std::unique_ptr<RageSurface> img(CreateSurface(100, 60, 32, d->masks[0], d->masks[1], d->masks[2], d->masks[3]));
	for (int y = 0; y < 60; ++y)
		for (int x = 0; x < 100; ++x)
			img->SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 8);

	const TextureHandle tex = m_pDisplay->CreateTexture(RagePixelFormat_RGBA8, img.get(), false);
	std::unique_ptr<RageSurface> back(m_pDisplay->GetTextureSurface(tex));
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->w, 128);
	EXPECT_EQ(back->h, 64);
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 0, 0), {0, 0, 0, 255}));
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 99, 59), {99, 59, 0, 255}));
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 42, 17), {42, 17, 0, 255}));

	// An update replaces a rectangle.
	std::unique_ptr<RageSurface> patch(CreateSurface(2, 2, 32, d->masks[0], d->masks[1], d->masks[2], d->masks[3]));
	for (int i = 0; i < 4; ++i)
		patch->SetPixel(i % 2, i / 2, 0xFF0000FFu);
	m_pDisplay->UpdateTexture(tex, patch.get(), 10, 20, 2, 2);
	back.reset(m_pDisplay->GetTextureSurface(tex));
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 11, 21), {255, 0, 0, 255}));
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 12, 21), {12, 21, 0, 255}));
	m_pDisplay->DeleteTexture(tex);

	EXPECT_EQ(m_pDisplay->GetTextureSurface(0), nullptr);
}

TEST_F(LegacyRenderer, UpdateAfterAPalettedUploadIsNotColourMapped)
{
	// A paletted image uploaded through pixel maps, then a plain RGBA update:
	// the update must arrive unmapped.
	std::unique_ptr<RageSurface> pal(CreateSurface(2, 2, 8, 0, 0, 0, 0));
	pal->format->palette->colors[0] = RageSurfaceColor{10, 20, 30, 255};
	memset(pal->pixels, 0, static_cast<size_t>(pal->pitch) * 2);
	const TextureHandle tex = m_pDisplay->CreateTexture(RagePixelFormat_RGBA8, pal.get(), false);
	m_pDisplay->UpdateTexture(tex, pal.get(), 0, 0, 2, 2);

	const PixelFormatDesc *d = m_pDisplay->GetPixelFormatDesc(RagePixelFormat_RGBA8);
	std::unique_ptr<RageSurface> rgba(CreateSurface(1, 1, 32, d->masks[0], d->masks[1], d->masks[2], d->masks[3]));
	rgba->SetPixel(0, 0, 0xFF030201u);
	m_pDisplay->UpdateTexture(tex, rgba.get(), 1, 1, 1, 1);
	std::unique_ptr<RageSurface> back(m_pDisplay->GetTextureSurface(tex));
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 0, 0), {10, 20, 30, 255}));
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 1, 1), {1, 2, 3, 255}, 0));
	GLint iMapColor = -1;
	glGetIntegerv(GL_MAP_COLOR, &iMapColor);
	EXPECT_EQ(iMapColor, GL_FALSE);
	m_pDisplay->DeleteTexture(tex);
}

TEST_F(LegacyRenderer, TextureLockUploadsOnlyWhenChanged)
{
	std::unique_ptr<RageTextureLock> lock(m_pDisplay->CreateTextureLock());
	ASSERT_NE(lock, nullptr) << "llvmpipe has pixel buffer objects";

	const PixelFormatDesc *d = m_pDisplay->GetPixelFormatDesc(RagePixelFormat_RGBA8);
	std::unique_ptr<RageSurface> img(CreateSurface(4, 4, 32, d->masks[0], d->masks[1], d->masks[2], d->masks[3]));
	memset(img->pixels, 0, static_cast<size_t>(img->pitch) * 4);
	const TextureHandle tex = m_pDisplay->CreateTexture(RagePixelFormat_RGBA8, img.get(), false);

	std::unique_ptr<RageSurface> frame(CreateSurfaceFrom(4, 4, 32, d->masks[0], d->masks[1], d->masks[2], d->masks[3], nullptr, 16));
	for (bool bChanged : {false, true})
	{
		lock->Lock(tex, frame.get());
		ASSERT_NE(frame->pixels, nullptr);
		for (int i = 0; i < 16; ++i)
			frame->SetPixel(i % 4, i / 4, 0xFF00FF00u);
		lock->Unlock(frame.get(), bChanged);
		EXPECT_EQ(frame->pixels, nullptr);

		std::unique_ptr<RageSurface> back(m_pDisplay->GetTextureSurface(tex));
		const Rgba want = bChanged ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 0};
		EXPECT_TRUE(Near(SurfacePixel(back.get(), 3, 3), want)) << "changed " << bChanged;
	}
	GLint iBound = -1;
	glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &iBound);
	EXPECT_EQ(iBound, 0);
	m_pDisplay->DeleteTexture(tex);
}

TEST_F(LegacyRenderer, FrameClearsToBlackAndPresents)
{
	glClearColor(1, 1, 1, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	for (int i = 0; i < 3; ++i)
	{
		BeginBlackFrame();
		EXPECT_TRUE(Near(ReadBackBuffer(5, 5), {0, 0, 0, 255}, 0));
		m_pDisplay->EndFrame();
	}
	std::unique_ptr<RageSurface> shot(m_pDisplay->CreateScreenshot());
	ASSERT_NE(shot, nullptr);
	EXPECT_EQ(shot->w, WIDTH);
	EXPECT_EQ(shot->h, HEIGHT);
	EXPECT_TRUE(Near(SurfacePixel(shot.get(), WIDTH / 2, HEIGHT / 2), {0, 0, 0, 255}, 0));
}

TEST_F(LegacyRenderer, QuadsDrawIntoTheBackBufferAndBlend)
{
	BeginBlackFrame();
	// The default projection is 640 x 480 units over the 320 x 240 window.
	DrawRect(0, 0, 320, 480, VertexColor(255, 0, 0, 255));           // left half red
	DrawRect(320, 0, 640, 240, VertexColor(0, 0, 255, 255));         // top right blue
	DrawRect(320, 0, 640, 480, VertexColor(0, 255, 0, 128));         // half green over the right
	EXPECT_TRUE(Near(ReadBackBuffer(40, 200), {255, 0, 0, 255}));
	// Normal blending: green at alpha 128/255 over blue and over black.
	EXPECT_TRUE(Near(ReadBackBuffer(280, 40), {0, 128, 127, 255}, 2));
	EXPECT_TRUE(Near(ReadBackBuffer(280, 200), {0, 128, 0, 255}, 2));

	m_pDisplay->SetBlendMode(BlendMode_Add);
	DrawRect(0, 0, 320, 240, VertexColor(0, 0, 255, 255));
	EXPECT_TRUE(Near(ReadBackBuffer(40, 40), {255, 0, 255, 255}, 1));
	m_pDisplay->EndFrame();
	EXPECT_EQ(m_pDisplay->GetFPS(), m_pDisplay->GetFPS());
}

TEST_F(LegacyRenderer, TexturedQuadSamplesTheTexture)
{
	const PixelFormatDesc *d = m_pDisplay->GetPixelFormatDesc(RagePixelFormat_RGBA8);
	std::unique_ptr<RageSurface> img(CreateSurface(2, 1, 32, d->masks[0], d->masks[1], d->masks[2], d->masks[3]));
	img->SetPixel(0, 0, 0xFF0000FFu); // red
	img->SetPixel(1, 0, 0xFFFF0000u); // blue
	const TextureHandle tex = m_pDisplay->CreateTexture(RagePixelFormat_RGBA8, img.get(), false);

	BeginBlackFrame();
	m_pDisplay->SetTexture(0, tex);
	m_pDisplay->SetTextureMode(0, TextureMode_Modulate);
	m_pDisplay->SetTextureFiltering(0, false);
	std::vector<SpriteVertex> v = Rect(0, 0, 640, 480, VertexColor(255, 255, 255, 255));
	// The image covers the left half of its 2 x 1 texture... exactly all of it.
	const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	for (int i = 0; i < 4; ++i)
		v[i].t = Vector2(uv[i][0], uv[i][1]);
	m_pDisplay->DrawQuads(v.data(), 4);
	EXPECT_TRUE(Near(ReadBackBuffer(40, 120), {255, 0, 0, 255}));
	EXPECT_TRUE(Near(ReadBackBuffer(280, 120), {0, 0, 255, 255}));

	// Glow: the vertex colour in the shape of the texture's alpha.
	m_pDisplay->SetTextureMode(0, TextureMode_Glow);
	std::vector<SpriteVertex> g = v;
	for (SpriteVertex &sv : g)
		sv.c = VertexColor(0, 255, 0, 255);
	m_pDisplay->DrawQuads(g.data(), 4);
	EXPECT_TRUE(Near(ReadBackBuffer(40, 120), {0, 255, 0, 255}));
	m_pDisplay->EndFrame();
	m_pDisplay->ClearAllTextures();
	m_pDisplay->DeleteTexture(tex);
}

TEST_F(LegacyRenderer, StripsFansTrianglesAndSymmetricStripsCoverTheirArea)
{
	BeginBlackFrame();
	const VertexColor white(255, 255, 255, 255);
	auto vert = [&](float x, float y) {
		SpriteVertex s;
		s.p = Vector3(x, y, 0);
		s.c = white;
		return s;
	};
	// Each shape covers one quarter of the screen.
	const SpriteVertex strip[4] = {vert(0, 0), vert(0, 240), vert(320, 0), vert(320, 240)};
	m_pDisplay->DrawStrip(strip, 4);
	const SpriteVertex fan[4] = {vert(320, 0), vert(320, 240), vert(640, 240), vert(640, 0)};
	m_pDisplay->DrawFan(fan, 4);
	const SpriteVertex tris[6] = {vert(0, 240), vert(0, 480), vert(320, 480), vert(0, 240), vert(320, 480), vert(320, 240)};
	m_pDisplay->DrawTriangles(tris, 6);
	// Rows of left, middle, right.
	const SpriteVertex sym[6] = {vert(320, 240), vert(480, 240), vert(640, 240),
	                             vert(320, 480), vert(480, 480), vert(640, 480)};
	m_pDisplay->DrawSymmetricQuadStrip(sym, 6);

	for (int x : {10, 150, 170, 310})
		for (int y : {10, 110, 130, 230})
			EXPECT_TRUE(Near(ReadBackBuffer(x, y), {255, 255, 255, 255})) << x << "," << y;
	m_pDisplay->EndFrame();
}

TEST_F(LegacyRenderer, ShorterSymmetricStripAfterALongerOneDrawsOnlyItsRows)
{
	BeginBlackFrame();
	// Rows of left, middle, right, 80 units apart; the middle column bends
	// so that wrong shared indices would leave gaps or spill.
	auto rows = [](int n, VertexColor c) {
		std::vector<SpriteVertex> v;
		for (int r = 0; r < n; ++r)
			for (float x : {0.f, 300.f + 20 * r, 640.f})
			{
				SpriteVertex s;
				s.p = Vector3(x, 80.f * r, 0);
				s.c = c;
				v.push_back(s);
			}
		return v;
	};
	const std::vector<SpriteVertex> red = rows(4, VertexColor(255, 0, 0, 255));
	m_pDisplay->DrawSymmetricQuadStrip(red.data(), 12);
	const std::vector<SpriteVertex> green = rows(3, VertexColor(0, 255, 0, 255));
	m_pDisplay->DrawSymmetricQuadStrip(green.data(), 9);
	// Green over rows 0 to 160 units (0 to 80 pixels), red below to 240 units.
	for (int x : {5, 150, 160, 315})
	{
		EXPECT_TRUE(Near(ReadBackBuffer(x, 5), {0, 255, 0, 255})) << x;
		EXPECT_TRUE(Near(ReadBackBuffer(x, 75), {0, 255, 0, 255})) << x;
		EXPECT_TRUE(Near(ReadBackBuffer(x, 85), {255, 0, 0, 255})) << x;
		EXPECT_TRUE(Near(ReadBackBuffer(x, 125), {0, 0, 0, 255})) << x;
	}
	// An 8-vertex strip draws its first section only.
	const std::vector<SpriteVertex> blue = rows(3, VertexColor(0, 0, 255, 255));
	m_pDisplay->DrawSymmetricQuadStrip(blue.data(), 8);
	EXPECT_TRUE(Near(ReadBackBuffer(150, 20), {0, 0, 255, 255}));
	EXPECT_TRUE(Near(ReadBackBuffer(150, 60), {0, 255, 0, 255}));
	m_pDisplay->EndFrame();
}

TEST_F(LegacyRenderer, LlvmpipeOffersEveryFormatButPaletted)
{
	for (int i = 0; i < NUM_RagePixelFormat; ++i)
	{
		const auto pf = static_cast<RagePixelFormat>(i);
		EXPECT_EQ(m_pDisplay->SupportsTextureFormat(pf), pf != RagePixelFormat_PAL) << RagePixelFormatToString(pf);
		EXPECT_EQ(m_pDisplay->SupportsTextureFormat(pf, true), pf != RagePixelFormat_PAL) << RagePixelFormatToString(pf);
	}
	// A paletted surface asked for as RGBA8 is found unusable and converted.
	EXPECT_EQ(m_pDisplay->FindPixelFormat(8, 0, 0, 0, 0), RagePixelFormat_Invalid);
}

TEST_F(LegacyRenderer, DepthAndCullStatesReadBackFromGL)
{
	BeginBlackFrame();
	GLint iValue = 0;

	m_pDisplay->SetZTestMode(ZTestMode_Off);
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	glGetIntegerv(GL_DEPTH_FUNC, &iValue);
	EXPECT_EQ(iValue, GL_ALWAYS);
	EXPECT_FALSE(m_pDisplay->IsZTestEnabled());
	m_pDisplay->SetZTestMode(ZTestMode_WriteOnPass);
	glGetIntegerv(GL_DEPTH_FUNC, &iValue);
	EXPECT_EQ(iValue, GL_LEQUAL);
	EXPECT_TRUE(m_pDisplay->IsZTestEnabled());
	m_pDisplay->SetZTestMode(ZTestMode_WriteOnFail);
	glGetIntegerv(GL_DEPTH_FUNC, &iValue);
	EXPECT_EQ(iValue, GL_GREATER);

	m_pDisplay->SetZWrite(false);
	EXPECT_FALSE(m_pDisplay->IsZWriteEnabled());
	m_pDisplay->SetZWrite(true);
	EXPECT_TRUE(m_pDisplay->IsZWriteEnabled());

	// A clear works whatever the mask, and leaves the remembered state.
	m_pDisplay->SetZWrite(false);
	m_pDisplay->ClearZBufferNow();
	EXPECT_FALSE(m_pDisplay->IsZWriteEnabled());

	m_pDisplay->SetCullMode(CullMode_Front);
	EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
	glGetIntegerv(GL_CULL_FACE_MODE, &iValue);
	EXPECT_EQ(iValue, GL_FRONT);
	m_pDisplay->SetCullMode(CullMode_Back);
	glGetIntegerv(GL_CULL_FACE_MODE, &iValue);
	EXPECT_EQ(iValue, GL_BACK);
	m_pDisplay->SetCullMode(CullMode_None);
	EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
	glGetIntegerv(GL_CULL_FACE_MODE, &iValue);
	EXPECT_EQ(iValue, GL_BACK);

	m_pDisplay->SetPolygonMode(POLYGON_LINE);
	GLint modes[2] = {};
	glGetIntegerv(GL_POLYGON_MODE, modes);
	EXPECT_EQ(modes[0], GL_LINE);
	m_pDisplay->SetPolygonMode(POLYGON_FILL);
	glGetIntegerv(GL_POLYGON_MODE, modes);
	EXPECT_EQ(modes[0], GL_FILL);

	m_pDisplay->SetAlphaTest(true);
	EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
	GLfloat fRef = 0;
	glGetFloatv(GL_ALPHA_TEST_REF, &fRef);
	EXPECT_FLOAT_EQ(fRef, 1 / 256.f);
	glGetIntegerv(GL_ALPHA_TEST_FUNC, &iValue);
	EXPECT_EQ(iValue, GL_GREATER);
	m_pDisplay->EndFrame();
}

TEST_F(LegacyRenderer, DepthLayersReachGLAsDepthRanges)
{
	BeginBlackFrame();
	m_pDisplay->SetZWrite(true);
	const SpriteVertex tri[3] = {};
	GLfloat range[2] = {};

	m_pDisplay->RequestZClear();
	glGetFloatv(GL_DEPTH_RANGE, range);
	EXPECT_NEAR(range[0], 0.940625, 1e-6);
	EXPECT_NEAR(range[1], 1.0, 1e-6);
	for (int i = 0; i < 15; ++i)
	{
		m_pDisplay->DrawTriangles(tri, 3); // dirties the depth buffer
		m_pDisplay->RequestZClear();
	}
	EXPECT_EQ(m_pDisplay->GetDepthLayer(), 15);
	glGetFloatv(GL_DEPTH_RANGE, range);
	EXPECT_NEAR(range[0], 0.003125, 1e-6);
	EXPECT_NEAR(range[1], 0.0625, 1e-6);
	m_pDisplay->EndFrame();
}

TEST_F(LegacyRenderer, BlendModesSetEquationAndFactors)
{
	struct Case
	{
		BlendMode mode;
		GLint equation, srcRGB, dstRGB, srcAlpha, dstAlpha;
	};
	const Case cases[] = {
		{BlendMode_InvertDest, GL_FUNC_SUBTRACT, GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
		{BlendMode_Subtract, GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
		{BlendMode_Normal, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
		{BlendMode_AlphaMask, GL_FUNC_ADD, GL_ZERO, GL_ONE, GL_ZERO, GL_SRC_ALPHA},
		{BlendMode_WeightedMultiply, GL_FUNC_ADD, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
		{BlendMode_NoEffect, GL_FUNC_ADD, GL_ZERO, GL_ONE, GL_ZERO, GL_ONE},
	};
	for (const Case &c : cases)
	{
		m_pDisplay->SetBlendMode(c.mode);
		GLint got[5] = {};
		glGetIntegerv(GL_BLEND_EQUATION_RGB, &got[0]);
		glGetIntegerv(GL_BLEND_SRC_RGB, &got[1]);
		glGetIntegerv(GL_BLEND_DST_RGB, &got[2]);
		glGetIntegerv(GL_BLEND_SRC_ALPHA, &got[3]);
		glGetIntegerv(GL_BLEND_DST_ALPHA, &got[4]);
		EXPECT_TRUE(glIsEnabled(GL_BLEND));
		EXPECT_EQ(got[0], c.equation) << BlendModeToString(c.mode);
		EXPECT_EQ(got[1], c.srcRGB) << BlendModeToString(c.mode);
		EXPECT_EQ(got[2], c.dstRGB) << BlendModeToString(c.mode);
		EXPECT_EQ(got[3], c.srcAlpha) << BlendModeToString(c.mode);
		EXPECT_EQ(got[4], c.dstAlpha) << BlendModeToString(c.mode);
	}
}

TEST_F(LegacyRenderer, UnlitMaterialIsThePlainSumOfItsColours)
{
	m_pDisplay->SetLighting(false);
	m_pDisplay->SetMaterial(RageColor(0.2f, 0.2f, 0.2f, 1), RageColor(0.3f, 0.3f, 0.3f, 1), RageColor(0.4f, 0.5f, 0.6f, 0.5f),
	                        RageColor(1, 1, 1, 1), 10);
	GLfloat col[4] = {};
	glGetFloatv(GL_CURRENT_COLOR, col);
	EXPECT_NEAR(col[0], 0.9f, 1e-5);
	EXPECT_NEAR(col[1], 1.0f, 1e-5);
	EXPECT_NEAR(col[2], 1.1f, 1e-5);
	EXPECT_NEAR(col[3], 0.5f, 1e-5);

	m_pDisplay->SetLighting(true);
	EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
	m_pDisplay->SetMaterial(RageColor(0.1f, 0, 0, 1), RageColor(0, 0.2f, 0, 1), RageColor(0, 0, 0.3f, 1),
	                        RageColor(0.4f, 0.4f, 0.4f, 1), 7);
	GLfloat emission[4] = {}, shininess = 0;
	glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
	glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
	EXPECT_NEAR(emission[0], 0.1f, 1e-5);
	EXPECT_NEAR(shininess, 7, 1e-5);
	m_pDisplay->SetLighting(false);
}

TEST_F(LegacyRenderer, DirectionalLightIsInEyeSpaceAfterADraw)
{
	BeginBlackFrame();
	// A draw leaves the texture matrix current and a rotated model-view.
	m_pDisplay->PushMatrix();
	m_pDisplay->RotateZ(90);
	const SpriteVertex tri[3] = {};
	m_pDisplay->DrawTriangles(tri, 3);
	m_pDisplay->PopMatrix();

	m_pDisplay->SetLightDirectional(1, RageColor(0.1f, 0.1f, 0.1f, 1), RageColor(1, 1, 1, 1), RageColor(0, 0, 0, 1),
	                                Vector3(0, 0, 1));
	EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
	GLfloat pos[4] = {};
	glGetLightfv(GL_LIGHT1, GL_POSITION, pos);
	EXPECT_NEAR(pos[0], 0, 1e-5);
	EXPECT_NEAR(pos[1], 0, 1e-5);
	EXPECT_NEAR(pos[2], 1, 1e-5);
	EXPECT_NEAR(pos[3], 0, 1e-5);
	m_pDisplay->SetLightOff(1);
	EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
	m_pDisplay->EndFrame();
}

TEST_F(LegacyRenderer, TextureUnitsBeyondTheDriverAreIgnored)
{
	const int units = m_pDisplay->GetNumTextureUnits();
	m_pDisplay->SetTextureMode(1, TextureMode_Add);
	GLint iActive = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &iActive);
	EXPECT_EQ(iActive, GL_TEXTURE1);
	GLint iMode = 0;
	glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &iMode);
	EXPECT_EQ(iMode, GL_ADD);

	m_pDisplay->SetTextureMode(units, TextureMode_Glow);
	glGetIntegerv(GL_ACTIVE_TEXTURE, &iActive);
	EXPECT_EQ(iActive, GL_TEXTURE1);
	m_pDisplay->SetSphereEnvironmentMapping(units, true);
	glGetIntegerv(GL_ACTIVE_TEXTURE, &iActive);
	EXPECT_EQ(iActive, GL_TEXTURE1);

	m_pDisplay->SetSphereEnvironmentMapping(0, true);
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
	m_pDisplay->SetSphereEnvironmentMapping(0, false);
	EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

	m_pDisplay->ClearAllTextures();
	glGetIntegerv(GL_ACTIVE_TEXTURE, &iActive);
	EXPECT_EQ(iActive, GL_TEXTURE0);
}

TEST_F(LegacyRenderer, ScreenshotShowsThePresentedFrameTopDown)
{
	BeginBlackFrame();
	DrawRect(0, 0, 640, 240, VertexColor(255, 0, 0, 255)); // top half red
	m_pDisplay->EndFrame();

	std::unique_ptr<RageSurface> shot(m_pDisplay->CreateScreenshot());
	ASSERT_NE(shot, nullptr);
	EXPECT_TRUE(Near(SurfacePixel(shot.get(), 10, 10), {255, 0, 0, 255}));
	EXPECT_TRUE(Near(SurfacePixel(shot.get(), 10, HEIGHT - 10), {0, 0, 0, 255}));

	ASSERT_TRUE(m_pDisplay->SaveScreenshot("/shot.png", SAVE_LOSSLESS_SENSIBLE));
	const std::string png = TestSupport::ReadOsFile(m_Dir / "shot.png");
	int w = 0, h = 0, n = 0;
	unsigned char *pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char *>(png.data()),
	                                              static_cast<int>(png.size()), &w, &h, &n, 3);
	ASSERT_NE(pixels, nullptr);
	EXPECT_EQ(w, WIDTH);
	EXPECT_EQ(h, HEIGHT);
	EXPECT_EQ(pixels[0], 255);
	EXPECT_EQ(pixels[((HEIGHT - 1) * WIDTH) * 3], 0);
	stbi_image_free(pixels);
}

TEST_F(LegacyRenderer, NewContextInvalidatesGLObjectsAndEqualModeKeepsThem)
{
	CountingInvalidateObject obj;
	bool bNewDevice = false;
	ASSERT_EQ(m_pDisplay->SetVideoMode(WindowedMode(), bNewDevice), "");
	EXPECT_FALSE(bNewDevice);
	EXPECT_EQ(obj.count, 0);

	ASSERT_EQ(m_pDisplay->SetVideoMode(WindowedMode(16), bNewDevice), "");
	EXPECT_EQ(obj.count, bNewDevice ? 1 : 0);

	// The renderer still draws in the new context.
	BeginBlackFrame();
	DrawRect(0, 0, 640, 480, VertexColor(255, 255, 255, 255));
	EXPECT_TRUE(Near(ReadBackBuffer(10, 10), {255, 255, 255, 255}, 8));
	m_pDisplay->EndFrame();
}

TEST_F(LegacyRenderer, OutOfRangeRenderStatesAreFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(m_pDisplay->SetBlendMode(static_cast<BlendMode>(11)), "mode = 11");
	EXPECT_DEATH(m_pDisplay->SetZTestMode(static_cast<ZTestMode>(7)), "Invalid ZTestMode: 7");
	EXPECT_DEATH(m_pDisplay->SetCullMode(static_cast<CullMode>(9)), "Invalid CullMode: 9");
	EXPECT_DEATH(m_pDisplay->SetPolygonMode(static_cast<PolygonMode>(2)), "Invalid PolygonMode: 2");
	EXPECT_DEATH(m_pDisplay->GetPixelFormatDesc(NUM_RagePixelFormat), "pf < NUM_RagePixelFormat");
}

TEST_F(LegacyRenderer, CompiledGeometryDrawsTheSamePixelsAfterANewContext)
{
	// Two triangles over the left half, in the default 640 x 480 projection.
	ModelMesh mesh;
	const float corners[4][2] = {{0, 0}, {0, 480}, {320, 480}, {320, 0}};
	for (const auto &c : corners)
	{
		ModelVertex v;
		v.p = Vector3(c[0], c[1], 0);
		mesh.Vertices.push_back(v);
	}
	mesh.Triangles = {ModelTriangle{{0, 1, 2}}, ModelTriangle{{0, 2, 3}}};
	const std::vector<ModelMesh> meshes = {mesh};

	std::unique_ptr<RageCompiledGeometry> geometry(m_pDisplay->CreateCompiledGeometry());
	ASSERT_NE(geometry, nullptr);
	geometry->Set(meshes, false);

	auto drawGreen = [&] {
		BeginBlackFrame();
		m_pDisplay->SetLighting(false);
		m_pDisplay->SetMaterial(RageColor(0, 0, 0, 0), RageColor(0, 0, 0, 0), RageColor(0, 1, 0, 1), RageColor(0, 0, 0, 0), 1);
		m_pDisplay->DrawCompiledGeometry(geometry.get(), 0, meshes);
		EXPECT_TRUE(Near(ReadBackBuffer(40, 120), {0, 255, 0, 255}, 8));
		EXPECT_TRUE(Near(ReadBackBuffer(280, 120), {0, 0, 0, 255}, 8));
		m_pDisplay->EndFrame();
	};
	drawGreen();

	bool bNewDevice = false;
	ASSERT_EQ(m_pDisplay->SetVideoMode(WindowedMode(16), bNewDevice), "");
	ASSERT_TRUE(bNewDevice) << "a new colour depth brings new GL contexts";
	drawGreen();
	m_pDisplay->DeleteCompiledGeometry(geometry.release());
}

TEST_F(LegacyRenderer, RenderTargetDrawsAtItsRequestedSizeTopRowFirst)
{
	RenderTargetOptions options;
	options.targetWidth = 300;
	options.targetHeight = 200;
	options.alphaChannel = true;
	int iWidth = 0, iHeight = 0;
	const TextureHandle target = m_pDisplay->CreateRenderTarget(options, iWidth, iHeight);
	ASSERT_NE(target, 0u);
	EXPECT_EQ(iWidth, 512);
	EXPECT_EQ(iHeight, 256);

	BeginBlackFrame();
	EXPECT_EQ(m_pDisplay->GetRenderTarget(), 0u);
	m_pDisplay->SetRenderTarget(target, false);
	EXPECT_EQ(m_pDisplay->GetRenderTarget(), target);
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 300);
	EXPECT_EQ(viewport[3], 200);
	m_pDisplay->SetTexture(0, 0);
	m_pDisplay->SetAlphaTest(false);
	DrawRect(0, 0, 640, 240, VertexColor(255, 0, 0, 255)); // the top half of the target
	m_pDisplay->SetRenderTarget(0);
	EXPECT_EQ(m_pDisplay->GetRenderTarget(), 0u);
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], WIDTH);
	EXPECT_EQ(viewport[3], HEIGHT);
	m_pDisplay->EndFrame();

	std::unique_ptr<RageSurface> back(m_pDisplay->GetTextureSurface(target));
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->w, 512);
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 10, 10), {255, 0, 0, 255}));
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 290, 90), {255, 0, 0, 255}));
	EXPECT_TRUE(Near(SurfacePixel(back.get(), 10, 150), {0, 0, 0, 0}));
	m_pDisplay->DeleteTexture(target);
}

TEST_F(LegacyRenderer, NewContextForgetsTheOldRenderTargets)
{
	RenderTargetOptions options;
	options.targetWidth = 64;
	options.targetHeight = 64;
	int iWidth = 0, iHeight = 0;
	const TextureHandle before = m_pDisplay->CreateRenderTarget(options, iWidth, iHeight);
	ASSERT_NE(before, 0u);

	bool bNewDevice = false;
	ASSERT_EQ(m_pDisplay->SetVideoMode(WindowedMode(16), bNewDevice), "");
	ASSERT_TRUE(bNewDevice);
	// The new context hands out names afresh, often the same ones: a target
	// of the old context still in the map would make this fatal.
	const TextureHandle after = m_pDisplay->CreateRenderTarget(options, iWidth, iHeight);
	ASSERT_NE(after, 0u);
	BeginBlackFrame();
	m_pDisplay->SetRenderTarget(after, false);
	EXPECT_EQ(m_pDisplay->GetRenderTarget(), after);
	m_pDisplay->SetRenderTarget(0);
	m_pDisplay->EndFrame();
	m_pDisplay->DeleteTexture(after);
}

TEST_F(LegacyRenderer, SmoothLinesGetTheirWidthInWindowPixels)
{
	VideoModeParams p = WindowedMode();
	p.smoothLines = true;
	bool bNewDevice = false;
	ASSERT_EQ(m_pDisplay->SetVideoMode(p, bNewDevice), "");
	BeginBlackFrame();
	SpriteVertex v[2];
	v[0].p = Vector3(0, 240, 0);
	v[1].p = Vector3(640, 240, 0);
	v[0].c = v[1].c = VertexColor(255, 255, 255, 255);
	// 640 x 480 units over a 320 x 240 window: half a pixel per unit.
	m_pDisplay->DrawLineStrip(v, 2, 6);
	GLfloat fWidth = 0, fPointSize = 0;
	glGetFloatv(GL_LINE_WIDTH, &fWidth);
	glGetFloatv(GL_POINT_SIZE, &fPointSize);
	EXPECT_FLOAT_EQ(fWidth, 3);
	EXPECT_FLOAT_EQ(fPointSize, 3);
	EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
	EXPECT_GT(ReadBackBuffer(160, 120).r, 0);
	m_pDisplay->EndFrame();
}

TEST_F(LegacyRenderer, BorderlessWindowLargerThanTheRenderSizeDrawsThroughTheFrameTexture)
{
	TEXTUREMAN = new RageTextureManager;
	VideoModeParams p = WindowedMode();
	p.fullscreenBorderless = true;
	p.width = 640;
	p.height = 360;
	bool bNewDevice = false;
	ASSERT_EQ(m_pDisplay->SetVideoMode(p, bNewDevice), "");
	const ActualVideoModeParams a = m_pDisplay->GetActualVideoModeParams();
	ASSERT_TRUE(a.offscreenRendering);
	EXPECT_EQ(a.windowWidth, 1920);

	ASSERT_TRUE(m_pDisplay->BeginFrame());
	m_pDisplay->SetTexture(0, 0);
	// Drawn in render pixels, top-left quarter red.
	DrawRect(0, 0, 320, 180, VertexColor(255, 0, 0, 255));
	m_pDisplay->EndFrame();

	std::unique_ptr<RageSurface> shot(m_pDisplay->CreateScreenshot());
	ASSERT_NE(shot, nullptr);
	EXPECT_EQ(shot->w, 640);
	EXPECT_EQ(shot->h, 360);
	EXPECT_TRUE(Near(SurfacePixel(shot.get(), 10, 10), {255, 0, 0, 255}));
	EXPECT_TRUE(Near(SurfacePixel(shot.get(), 600, 300), {0, 0, 0, 0}));

	// The window shows the frame scaled by three.
	EXPECT_TRUE(Near(ReadBackBuffer(900, 500, 1080), {255, 0, 0, 255}));
	EXPECT_TRUE(Near(ReadBackBuffer(1000, 560, 1080), {0, 0, 0, 255}));

	m_pDisplay.reset();
	DISPLAY = nullptr;
	delete TEXTUREMAN;
	TEXTUREMAN = nullptr;
}

TEST_F(LegacyRenderer, NewContextBuildsTheEffectProgramsAndEffectModesSelectThem)
{
	// The built-in shader files, readable from here on; they are built with
	// the next GL context.
	FILEMAN->Mount("dir", KORR_SOURCE_DIR, "/");
	bool bNewDevice = false;
	ASSERT_EQ(m_pDisplay->SetVideoMode(WindowedMode(16), bNewDevice), "");
	ASSERT_TRUE(bNewDevice);

	EXPECT_TRUE(m_pDisplay->SupportsShaders());
	EXPECT_TRUE(m_pDisplay->IsEffectModeSupported(EffectMode_Normal));
	EXPECT_TRUE(m_pDisplay->IsEffectModeSupported(EffectMode_ColorBurn));
	EXPECT_FALSE(m_pDisplay->IsEffectModeSupported(NUM_EffectMode));
	EXPECT_TRUE(m_pDisplay->SupportsPerVertexTextureScale());

	GLint iProgram = -1;
	m_pDisplay->SetEffectMode(EffectMode_ColorBurn);
	glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
	EXPECT_NE(iProgram, 0);
	m_pDisplay->SetEffectMode(EffectMode_Normal);
	glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
	EXPECT_EQ(iProgram, 0);

	m_pDisplay->SetCelShaded(2);
	glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
	EXPECT_NE(iProgram, 0);
	m_pDisplay->SetCelShaded(0);
	glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
	EXPECT_EQ(iProgram, 0);
}

// "opengl" in the renderer list, as the game starts it.
class LegacyRendererStart : public TestSupport::XvfbTest
{
protected:
	void SetUp() override
	{
		TestSupport::XvfbTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		TestSupport::EnsureLog();
		new LuaManager;
		new MessageManager;
		FILEMAN = new RageFileManager("");
		FILEMAN->Mount("dir", m_Dir.Path(), "/");
		PREFSMAN = new PrefsManager;
	}
	void TearDown() override
	{
		delete PREFSMAN;
		PREFSMAN = nullptr;
		delete FILEMAN;
		FILEMAN = nullptr;
		delete MESSAGEMAN;
		delete LUA;
		LUA = nullptr;
	}
	TestSupport::TempDir m_Dir;
};

TEST_F(LegacyRendererStart, OpenGLInTheRendererListStartsTheOpenGLRendererAndLogsTheDriver)
{
	PreferenceAccess::Set("VideoRenderers", std::string("opengl"));
	PreferenceAccess::Set("LastSeenVideoDriver", std::string("OpenGL"));
	PreferenceAccess::Set("Windowed", true);
	PreferenceAccess::Set("DisplayHeight", 240);
	PreferenceAccess::Set("DisplayAspectRatio", std::string("1.3333"));
	LOG->SetInfoFileEnabled(true);
	LOG->SetForceFlush(true);

	std::unique_ptr<RageDisplay> pDisplay(CreateDisplay());
	ASSERT_NE(pDisplay, nullptr);
	EXPECT_EQ(pDisplay->GetApiDescription(), "OpenGL");
	EXPECT_EQ(pDisplay->GetActualVideoModeParams().height, 240);
	LOG->Flush();
	LOG->SetInfoFileEnabled(false);

	// The driver's description, in order, ending with the grouped extensions.
	const std::string sInfo = TestSupport::ReadOsFile(m_Dir / "Logs/info.txt");
	size_t pos = 0;
	for (const char *szLine : {"Display: ", "Direct rendering: yes", "OGL Vendor: ", "OGL Renderer: ", "OGL Version: ",
	                           "OGL Max texture size: ", "OGL Texture units: ", "OGL Extensions:", "  GL_ARB: "})
	{
		const size_t found = sInfo.find(szLine, pos);
		ASSERT_NE(found, std::string::npos) << szLine << " after offset " << pos;
		pos = found;
	}
	EXPECT_NE(sInfo.find("Paletted textures disabled: GL_EXT_paletted_texture missing."), std::string::npos);
}

// ---------------------------------------------------------------- without a server

TEST(GlEnumName, NamesKnownValuesAndNumbersTheRest)
{
	EXPECT_EQ(GlEnumName(GL_INVALID_OPERATION), "GL_INVALID_OPERATION");
	EXPECT_EQ(GlEnumName(GL_UNSIGNED_SHORT_1_5_5_5_REV), "GL_UNSIGNED_SHORT_1_5_5_5_REV");
	EXPECT_EQ(GlEnumName(GL_COLOR_INDEX8_EXT), "GL_COLOR_INDEX8_EXT");
	EXPECT_EQ(GlEnumName(12345), "12345");
}

TEST(GlExtensionList, GroupsFamiliesSortedAndWrapsLongLines)
{
	EXPECT_EQ(FormatExtensionList("GL_EXT_b GL_ARB_y GL_ARB_x"),
	          (std::vector<std::string>{"  GL_ARB: x, y", "  GL_EXT_b"}));
	// Names of two pieces or fewer form the empty family.
	EXPECT_EQ(FormatExtensionList("  WGL_one GLX  GL_NV_a "),
	          (std::vector<std::string>{"  GLX", "  GL_NV_a", "  WGL_one"}));
	EXPECT_EQ(FormatExtensionList("GLX WGL_one"), (std::vector<std::string>{"  : , "}));

	std::string sMany;
	for (int i = 0; i < 30; ++i)
		sMany += FormatString("GL_ARB_extension_number_%02d ", i);
	const std::vector<std::string> lines = FormatExtensionList(sMany);
	ASSERT_GT(lines.size(), 1u);
	EXPECT_EQ(lines[0].rfind("  GL_ARB: extension_number_00, ", 0), 0u);
	for (size_t i = 1; i < lines.size(); ++i)
		EXPECT_EQ(lines[i].rfind("    extension_number_", 0), 0u) << lines[i];
	for (const std::string &s : lines)
		EXPECT_LE(s.size(), 120u + 2) << s;
	EXPECT_EQ(lines.back().substr(lines.back().size() - 2), "29");
}
