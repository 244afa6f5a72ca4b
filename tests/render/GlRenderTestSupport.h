#pragma once
// OpenGL renderer pieces under a real (software) GL context: a file system
// holding a copy of the built-in shader folder, a current GL context, and
// a small display that routes its render-target operations to the OpenGL
// render-target map.

#include <GL/glew.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GlxTestContext.h"
#include "OpenGLRenderTargets.h"
#include "RenderTarget.h"
#include "RenderTarget_FramebufferObject.h"
#include "RenderTestSupport.h"
#include "XvfbServer.h"

// The render-target operations of the OpenGL renderer over the null renderer.
class GlTargetDisplay : public RageDisplay_Null
{
public:
	TextureHandle CreateRenderTarget(const RenderTargetOptions &options, int &w, int &h) override
	{
		return CreateGLRenderTarget(options, w, h, makeWindowTarget);
	}
	TextureHandle GetRenderTarget() override { return GetActiveGLRenderTarget(); }
	void SetRenderTarget(TextureHandle h, bool bPreserve = true) override
	{
		SetGLRenderTarget(*this, h, bPreserve, [] { glViewport(0, 0, 64, 64); });
	}
	void DeleteTexture(TextureHandle h) override
	{
		if (!DeleteGLRenderTarget(h))
		{
			GLuint t = static_cast<GLuint>(h);
			glDeleteTextures(1, &t);
		}
	}
	bool SupportsRenderToTexture() const override { return true; }

	std::function<RenderTarget *()> makeWindowTarget;
};

// A current 64 x 64 software OpenGL context (a private X server is started
// when there is no DISPLAY) and the built-in shaders in the file system.
class GlRenderTest : public RenderTest
{
protected:
	void SetUp() override
	{
		RenderTest::SetUp();
		SKIP_WITHOUT_XVFB();
		namespace fs = std::filesystem;
		fs::create_directories(ShaderFolder());
		fs::copy(fs::path(KORR_SOURCE_DIR) / "Data/Shaders/GLSL", ShaderFolder(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
		m_pContext = std::make_unique<TestSupport::GlxTestContext>();
		std::string error;
		ASSERT_TRUE(m_pContext->Create(64, 64, error)) << error;
	}
	void TearDown() override
	{
		DeleteAllGLRenderTargets();
		m_pContext.reset();
		RenderTest::TearDown();
	}

	std::filesystem::path ShaderFolder() const { return std::filesystem::path(m_Dir.Path()) / "Data/Shaders/GLSL"; }

	// Replaces the GL context with a brand-new one, as a mode change that
	// brings a new device does.
	void RecreateContext()
	{
		std::string error;
		ASSERT_TRUE(m_pContext->Recreate(error)) << error;
	}

	// RGBA bytes of one pixel of the current read framebuffer (bottom-up).
	std::array<uint8_t, 4> ReadPixel(int x, int y) const
	{
		const std::vector<uint8_t> rgba = m_pContext->ReadPixel(x, y);
		return {rgba[0], rgba[1], rgba[2], rgba[3]};
	}

	// A new size x size RGBA framebuffer-object target, drawing into it with
	// a viewport of its size.
	static std::unique_ptr<RenderTarget_FramebufferObject> StartDrawingIntoNewTarget(int size)
	{
		auto target = std::make_unique<RenderTarget_FramebufferObject>();
		RenderTargetOptions o;
		o.targetWidth = o.targetHeight = size;
		o.alphaChannel = true;
		int w, h;
		target->Create(o, w, h);
		target->StartDrawing();
		glViewport(0, 0, size, size);
		return target;
	}

	// A 1 x 1 RGBA texture of the given bytes, bound to nothing afterwards.
	static GLuint MakeTexture(const std::array<uint8_t, 4> &rgba, int iWidth = 1)
	{
		std::vector<uint8_t> data;
		for (int i = 0; i < iWidth; ++i)
			data.insert(data.end(), rgba.begin(), rgba.end());
		return MakeTextureFrom(data, iWidth);
	}
	static GLuint MakeTextureFrom(const std::vector<uint8_t> &rgba, int iWidth)
	{
		GLuint t = 0;
		glGenTextures(1, &t);
		glBindTexture(GL_TEXTURE_2D, t);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iWidth, static_cast<GLsizei>(rgba.size() / 4 / iWidth), 0, GL_RGBA,
		             GL_UNSIGNED_BYTE, rgba.data());
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glBindTexture(GL_TEXTURE_2D, 0);
		return t;
	}

	// Identity matrices everywhere: a quad from (-1,-1) to (1,1) fills the viewport.
	static void ResetMatrices()
	{
		for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE})
		{
			glMatrixMode(mode);
			glLoadIdentity();
		}
	}

	// A quad over the whole viewport, texture coordinates 0..1 on units 0 and 1.
	static void DrawFullQuad(const std::array<float, 4> &color)
	{
		glColor4f(color[0], color[1], color[2], color[3]);
		glBegin(GL_QUADS);
		const float c[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
		for (const auto &v : c)
		{
			glMultiTexCoord2fARB(GL_TEXTURE0_ARB, v[0], v[1]);
			glMultiTexCoord2fARB(GL_TEXTURE1_ARB, v[0], v[1]);
			glVertex2f(v[0] * 2 - 1, v[1] * 2 - 1);
		}
		glEnd();
	}

	static GLhandleARB CurrentProgram() { return glGetHandleARB(GL_PROGRAM_OBJECT_ARB); }

	std::unique_ptr<TestSupport::GlxTestContext> m_pContext;
};
