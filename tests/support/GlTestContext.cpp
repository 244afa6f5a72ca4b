#include "GlTestContext.h"

#include <GL/glew.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace TestSupport
{
	GlTestContext::GlTestContext(int iWidth, int iHeight) : m_iWidth(iWidth), m_iHeight(iHeight)
	{
		Display *dpy = XOpenDisplay(nullptr);
		if (dpy == nullptr)
		{
			m_sError = "no X display";
			return;
		}
		m_pDisplay = dpy;
		int attribs[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
		                 GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 16, None};
		XVisualInfo *vi = glXChooseVisual(dpy, DefaultScreen(dpy), attribs);
		if (vi == nullptr)
		{
			int fallback[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
			vi = glXChooseVisual(dpy, DefaultScreen(dpy), fallback);
		}
		if (vi == nullptr)
		{
			m_sError = "no GLX visual";
			return;
		}
		m_pVisual = vi;
		XSetWindowAttributes swa = {};
		swa.colormap = XCreateColormap(dpy, RootWindow(dpy, vi->screen), vi->visual, AllocNone);
		swa.border_pixel = 0;
		m_Window = XCreateWindow(dpy, RootWindow(dpy, vi->screen), 0, 0, iWidth, iHeight, 0, vi->depth, InputOutput,
		                         vi->visual, CWColormap | CWBorderPixel, &swa);
		XMapWindow(dpy, m_Window);
		XSync(dpy, False);
		MakeContext();
	}

	bool GlTestContext::MakeContext()
	{
		Display *dpy = static_cast<Display *>(m_pDisplay);
		GLXContext ctx = glXCreateContext(dpy, static_cast<XVisualInfo *>(m_pVisual), nullptr, True);
		if (ctx == nullptr || !glXMakeCurrent(dpy, m_Window, ctx))
		{
			m_sError = "no GLX context";
			return false;
		}
		m_Context = ctx;
		glewExperimental = GL_TRUE;
		if (glewInit() != GLEW_OK)
		{
			m_sError = "glewInit failed";
			return false;
		}
		glViewport(0, 0, m_iWidth, m_iHeight);
		return true;
	}

	void GlTestContext::Recreate()
	{
		Display *dpy = static_cast<Display *>(m_pDisplay);
		glXMakeCurrent(dpy, None, nullptr);
		glXDestroyContext(dpy, static_cast<GLXContext>(m_Context));
		m_Context = nullptr;
		MakeContext();
	}

	std::array<uint8_t, 4> GlTestContext::ReadPixel(int x, int y)
	{
		std::array<uint8_t, 4> px{};
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		return px;
	}

	GlTestContext::~GlTestContext()
	{
		Display *dpy = static_cast<Display *>(m_pDisplay);
		if (dpy == nullptr)
			return;
		glXMakeCurrent(dpy, None, nullptr);
		if (m_Context != nullptr)
			glXDestroyContext(dpy, static_cast<GLXContext>(m_Context));
		if (m_Window != 0)
			XDestroyWindow(dpy, m_Window);
		if (m_pVisual != nullptr)
			XFree(m_pVisual);
		XCloseDisplay(dpy);
	}
}
