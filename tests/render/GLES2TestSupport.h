#pragma once
// The OpenGL ES 2 renderer under a private Xvfb with Mesa's software OpenGL:
// a fixture that starts the renderer in a small window, helpers that draw
// into render targets with a pixel camera and read the pixels back, and spies
// on a few GL entry points (through GLEW's function pointers) to see which
// path a draw or an upload took.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GLES2RenderState.h"
#include "RageDisplay_GLES2.h"
#include "RageLog.h"
#include "RageSurface.h"
#include "RecentLogLines.h"
#include "RenderTarget.h"
#include "XvfbServer.h"

namespace GLES2Testing
{
struct Rgba
{
	int r = 0, g = 0, b = 0, a = 0;
};

inline std::ostream &operator<<(std::ostream &os, const Rgba &c)
{
	return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Within 1/255 per channel.
inline bool Near(const Rgba &x, const Rgba &y, int tolerance = 1)
{
	return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance && std::abs(x.b - y.b) <= tolerance &&
	       std::abs(x.a - y.a) <= tolerance;
}

// A pixel of an RGBA8 surface as the renderer reads them back (bytes r, g, b, a).
inline Rgba PixelAt(const RageSurface *img, int x, int y)
{
	const uint8_t *p = img->pixels + static_cast<size_t>(y) * img->pitch + static_cast<size_t>(x) * 4;
	return Rgba{p[0], p[1], p[2], p[3]};
}

inline SpriteVertex Vertex(float x, float y, const Rgba &c, float u = 0, float v = 0)
{
	SpriteVertex sv;
	sv.p = Vector3{x, y, 0};
	sv.n = Vector3{0, 0, 1};
	sv.c = VertexColor(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
	                   static_cast<uint8_t>(c.a));
	sv.t = Vector2{u, v};
	return sv;
}

// The four corners of a rectangle in quad order, texture coordinates 0..1.
inline std::vector<SpriteVertex> Quad(float x0, float y0, float x1, float y1, const Rgba &c)
{
	return {Vertex(x0, y0, c, 0, 0), Vertex(x1, y0, c, 1, 0), Vertex(x1, y1, c, 1, 1), Vertex(x0, y1, c, 0, 1)};
}

// Counts calls of a GL entry point that GLEW loads, and passes them on.
struct DrawRangeElementsSpy
{
	static inline int calls = 0;
	static inline std::vector<int> counts;
	static inline PFNGLDRAWRANGEELEMENTSPROC real = nullptr;
	static void GLAPIENTRY Hook(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void *indices)
	{
		++calls;
		counts.push_back(count);
		real(mode, start, end, count, type, indices);
	}
	DrawRangeElementsSpy()
	{
		calls = 0;
		counts.clear();
		real = __glewDrawRangeElements;
		__glewDrawRangeElements = &Hook;
	}
	~DrawRangeElementsSpy() { __glewDrawRangeElements = real; }
};

// glMapBuffer (pixel-unpack staging); can be made to fail.
struct MapBufferSpy
{
	static inline int calls = 0;
	static inline bool fail = false;
	static inline PFNGLMAPBUFFERPROC real = nullptr;
	static void *GLAPIENTRY Hook(GLenum target, GLenum access)
	{
		++calls;
		return fail ? nullptr : real(target, access);
	}
	explicit MapBufferSpy(bool bFail = false)
	{
		calls = 0;
		fail = bFail;
		real = __glewMapBuffer;
		__glewMapBuffer = &Hook;
	}
	~MapBufferSpy() { __glewMapBuffer = real; }
};

// glMapBufferRange (the vertex ring); can be made to fail.
struct MapBufferRangeSpy
{
	static inline int calls = 0;
	static inline bool fail = false;
	static inline std::vector<GLintptr> offsets;
	static inline PFNGLMAPBUFFERRANGEPROC real = nullptr;
	static void *GLAPIENTRY Hook(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
	{
		++calls;
		offsets.push_back(offset);
		return fail ? nullptr : real(target, offset, length, access);
	}
	explicit MapBufferRangeSpy(bool bFail = false)
	{
		calls = 0;
		fail = bFail;
		offsets.clear();
		real = __glewMapBufferRange;
		__glewMapBufferRange = &Hook;
	}
	~MapBufferRangeSpy() { __glewMapBufferRange = real; }
};

// Triangles the GPU assembled between construction and Count().
class PrimitiveCounter
{
public:
	PrimitiveCounter()
	{
		glGenQueries(1, &m_Query);
		glBeginQuery(GL_PRIMITIVES_GENERATED, m_Query);
	}
	~PrimitiveCounter() { glDeleteQueries(1, &m_Query); }
	GLuint Count()
	{
		glEndQuery(GL_PRIMITIVES_GENERATED);
		GLuint n = 0;
		glGetQueryObjectuiv(m_Query, GL_QUERY_RESULT, &n);
		return n;
	}

private:
	GLuint m_Query = 0;
};

// The renderer started in a 64 x 48 window; DISPLAY points at it.
class GLES2Test : public TestSupport::XvfbTest
{
protected:
	static constexpr int WINDOW_WIDTH = 64;
	static constexpr int WINDOW_HEIGHT = 48;

	void SetUp() override
	{
		XvfbTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		TestSupport::EnsureLog();
		unsetenv("QV_GLES2_STREAM");
		unsetenv("QV_GLES2_STAGING");
		m_pDisplay = new RageDisplay_GLES2;
		DISPLAY = m_pDisplay;
		VideoModeParams p;
		p.windowed = true;
		p.width = WINDOW_WIDTH;
		p.height = WINDOW_HEIGHT;
		p.bpp = 32;
		p.windowTitle = "GLES2 test";
		p.fDisplayAspectRatio = static_cast<float>(WINDOW_WIDTH) / WINDOW_HEIGHT;
		const std::string sError = m_pDisplay->Init(p, true);
		ASSERT_EQ(sError, "");
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}

	void TearDown() override
	{
		if (m_pDisplay == nullptr)
			return;
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		delete m_pDisplay;
		m_pDisplay = nullptr;
		DISPLAY = nullptr;
		unsetenv("QV_GLES2_STREAM");
		unsetenv("QV_GLES2_STAGING");
	}

	RageDisplay_GLES2 &D() { return *m_pDisplay; }

	// Re-reads the environment as a new context would.
	static void SetStreamMode(const char *sMode)
	{
		setenv("QV_GLES2_STREAM", sMode, 1);
		RageDisplay_GLES2::ChooseStreamingModes();
	}

	// A w x h target with alpha, current, cleared to transparent black, with
	// a camera in its pixels (y down) and no texture bound.
	TextureHandle BeginTarget(int w, int h, bool bAlpha = true, bool bDepth = false)
	{
		RenderTargetOptions o;
		o.targetWidth = w;
		o.targetHeight = h;
		o.alphaChannel = bAlpha;
		o.depthBuffer = bDepth;
		int iWidth = 0, iHeight = 0;
		const TextureHandle t = D().CreateRenderTarget(o, iWidth, iHeight);
		D().SetRenderTarget(t, false);
		D().LoadMenuPerspective(0, static_cast<float>(w), static_cast<float>(h), w / 2.0f, h / 2.0f);
		D().ClearAllTextures();
		return t;
	}

	// Back to the window; the target's pixels, row 0 at the top of the drawing.
	RageSurface *EndTarget(TextureHandle t)
	{
		D().SetRenderTarget(0);
		return D().GetTextureSurface(t);
	}

	void DrawQuad(float x0, float y0, float x1, float y1, const Rgba &c)
	{
		const std::vector<SpriteVertex> v = Quad(x0, y0, x1, y1, c);
		D().DrawQuads(v.data(), 4);
	}

	RageDisplay_GLES2 *m_pDisplay = nullptr;
};
} // namespace GLES2Testing
