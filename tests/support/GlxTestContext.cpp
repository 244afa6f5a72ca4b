#include "GlxTestContext.h"
#include "XvfbServer.h"

#include <GL/glew.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

namespace
{
	// Started on first need and stopped when the process ends.
	std::unique_ptr<TestSupport::XvfbServer> g_pServer;

	Display *OpenDisplay(std::string &error)
	{
		const char *env = std::getenv("DISPLAY");
		if (g_pServer == nullptr && (env == nullptr || *env == '\0'))
		{
			g_pServer = std::make_unique<TestSupport::XvfbServer>("320x240x24");
			if (!g_pServer->Running())
			{
				error = g_pServer->Error();
				return nullptr;
			}
		}
		Display *d = XOpenDisplay(nullptr);
		if (d == nullptr)
			error = "can't open the X display";
		return d;
	}
}

namespace TestSupport
{
	GlxTestContext::~GlxTestContext() { Destroy(); }

	bool GlxTestContext::Create(int width, int height, std::string &error)
	{
		Destroy();
		Display *display = OpenDisplay(error);
		if (display == nullptr)
			return false;
		m_pDisplay = display;

		const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
		                          GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
		int count = 0;
		GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
		if (configs == nullptr || count == 0)
		{
			error = "no GLX pixel-buffer configuration";
			return false;
		}
		m_pConfig = configs[0];
		XFree(configs);

		// Drawing goes into a framebuffer object; the pixel buffer only carries the context.
		const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
		m_Pbuffer = glXCreatePbuffer(display, static_cast<GLXFBConfig>(m_pConfig), pbufferAttributes);
		m_iWidth = width;
		m_iHeight = height;
		return Recreate(error);
	}

	bool GlxTestContext::Recreate(std::string &error)
	{
		Display *display = static_cast<Display *>(m_pDisplay);
		if (display == nullptr)
		{
			error = "no display";
			return false;
		}
		if (m_pContext != nullptr)
		{
			ReleaseFramebuffer();
			glXMakeContextCurrent(display, None, None, nullptr);
			glXDestroyContext(display, static_cast<GLXContext>(m_pContext));
			m_pContext = nullptr;
		}
		GLXContext context =
			glXCreateNewContext(display, static_cast<GLXFBConfig>(m_pConfig), GLX_RGBA_TYPE, nullptr, True);
		if (context == nullptr || !glXMakeContextCurrent(display, m_Pbuffer, m_Pbuffer, context))
		{
			error = "can't make a GLX context current";
			return false;
		}
		m_pContext = context;
		glewExperimental = GL_TRUE;
		glewInit();
		if (!BindNewFramebuffer(m_iWidth, m_iHeight, GL_RGBA8, m_Framebuffer, m_Renderbuffer))
		{
			error = "the RGBA framebuffer object is incomplete";
			return false;
		}
		glViewport(0, 0, m_iWidth, m_iHeight);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		while (glGetError() != GL_NO_ERROR)
		{
		}
		return true;
	}

	void GlxTestContext::Destroy()
	{
		Display *display = static_cast<Display *>(m_pDisplay);
		if (display == nullptr)
			return;
		if (m_pContext != nullptr)
			ReleaseFramebuffer();
		glXMakeContextCurrent(display, None, None, nullptr);
		if (m_pContext != nullptr)
			glXDestroyContext(display, static_cast<GLXContext>(m_pContext));
		if (m_Pbuffer != 0)
			glXDestroyPbuffer(display, m_Pbuffer);
		XCloseDisplay(display);
		m_pDisplay = nullptr;
		m_pContext = nullptr;
		m_Pbuffer = 0;
	}

	void GlxTestContext::ReleaseFramebuffer()
	{
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glDeleteFramebuffers(1, &m_Framebuffer);
		glDeleteRenderbuffers(1, &m_Renderbuffer);
		m_Framebuffer = m_Renderbuffer = 0;
	}

	bool GlxTestContext::BindNewFramebuffer(int width, int height, unsigned internalFormat, unsigned &framebuffer,
	                                        unsigned &renderbuffer)
	{
		glGenRenderbuffers(1, &renderbuffer);
		glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
		glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
		glGenFramebuffers(1, &framebuffer);
		glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
		return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	}

	std::vector<uint8_t> GlxTestContext::ReadPixel(int x, int y) const
	{
		std::vector<uint8_t> rgba(4);
		glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		return rgba;
	}
}
