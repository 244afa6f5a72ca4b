#include "RenderTarget_X11.h"

#include "GlErrors.h"
#include "LowLevelWindow_X11.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageMath.h"

#include <GL/glew.h>
#include <GL/glx.h>

RenderTarget_X11::RenderTarget_X11(LowLevelWindow_X11 *pWind) : m_pWind(pWind)
{
}

RenderTarget_X11::~RenderTarget_X11()
{
	if (X11IOErrorSeen)
		return;
	if (m_pPbufferContext != nullptr)
		glXDestroyContext(X11Display, m_pPbufferContext);
	if (m_iPbuffer != 0)
		glXDestroyPbuffer(X11Display, m_iPbuffer);
	if (m_iTexHandle != 0)
		glDeleteTextures(1, &m_iTexHandle);
}

void RenderTarget_X11::Create(const RenderTargetOptions &options, int &iTextureWidthOut, int &iTextureHeightOut)
{
	m_options = options;
	m_iWidth = options.targetWidth;
	m_iHeight = options.targetHeight;

	const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT,
	                          GLX_RENDER_TYPE, GLX_RGBA_BIT,
	                          GLX_RED_SIZE, 8,
	                          GLX_GREEN_SIZE, 8,
	                          GLX_BLUE_SIZE, 8,
	                          GLX_ALPHA_SIZE, options.alphaChannel ? 8 : static_cast<int>(GLX_DONT_CARE),
	                          GLX_DOUBLEBUFFER, False,
	                          GLX_DEPTH_SIZE, options.depthBuffer ? 16 : static_cast<int>(GLX_DONT_CARE),
	                          None};
	int configCount = 0;
	GLXFBConfig *configs = glXChooseFBConfig(X11Display, DefaultScreen(X11Display), attributes, &configCount);
	for (int i = 0; configs != nullptr && i < configCount; ++i)
	{
		const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, m_iWidth, GLX_PBUFFER_HEIGHT, m_iHeight, None};
		// The server refuses a pbuffer only in its answer, after the id was handed out.
		GLXPbuffer pbuffer = 0;
		const bool made = X11RunTrappingErrors(
			[&] { pbuffer = glXCreatePbuffer(X11Display, configs[i], pbufferAttributes); });
		if (!made || pbuffer == 0)
		{
			if (pbuffer != 0)
				X11RunTrappingErrors([&] { glXDestroyPbuffer(X11Display, pbuffer); });
			continue;
		}
		m_iPbuffer = pbuffer;
		XVisualInfo *visual = glXGetVisualFromFBConfig(X11Display, configs[i]);
		if (visual != nullptr)
		{
			GLXContext context = nullptr;
			const bool contextMade = X11RunTrappingErrors(
				[&] { context = glXCreateContext(X11Display, visual, X11MainContext(), True); });
			if (contextMade)
				m_pPbufferContext = context;
			else if (context != nullptr)
				X11RunTrappingErrors([&] { glXDestroyContext(X11Display, context); });
			XFree(visual);
		}
		break;
	}
	if (configs != nullptr)
		XFree(configs);
	if (m_iPbuffer == 0)
		LOG->LogWarning("RenderTarget_X11: no frame-buffer configuration gives a %ix%i pbuffer; drawing into "
		                "the target is skipped",
		                m_iWidth, m_iHeight);
	else if (m_pPbufferContext == nullptr)
		LOG->LogWarning("RenderTarget_X11: the pbuffer's GL context could not be created; drawing into the "
		                "target is skipped");

	glGenTextures(1, &m_iTexHandle);
	glBindTexture(GL_TEXTURE_2D, m_iTexHandle);
	LOG->LogTrace("n %i, %ix%i", static_cast<int>(m_iTexHandle), m_iWidth, m_iHeight);

	ClearGlErrors();
	const int textureWidth = NextPowerOfTwo(m_iWidth);
	const int textureHeight = NextPowerOfTwo(m_iHeight);
	iTextureWidthOut = textureWidth;
	iTextureHeightOut = textureHeight;

	glTexImage2D(GL_TEXTURE_2D, 0, options.alphaChannel ? GL_RGBA8 : GL_RGB8, textureWidth, textureHeight, 0,
	             options.alphaChannel ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void RenderTarget_X11::StartDrawing()
{
	if (!IsUsable())
		return;
	m_pOldContext = glXGetCurrentContext();
	m_iOldDrawable = glXGetCurrentDrawable();
	glXMakeCurrent(X11Display, m_iPbuffer, m_pPbufferContext);
	glViewport(0, 0, m_iWidth, m_iHeight);
}

void RenderTarget_X11::FinishDrawing()
{
	if (!IsUsable())
		return;
	glFlush();
	glBindTexture(GL_TEXTURE_2D, m_iTexHandle);
	ClearGlErrors();
	glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, m_iWidth, m_iHeight);
	const GLenum error = glGetError();
	if (error != GL_NO_ERROR)
		FAIL_M(GlEnumName(error));
	glBindTexture(GL_TEXTURE_2D, 0);
	glXMakeCurrent(X11Display, m_iOldDrawable, m_pOldContext);
	m_pOldContext = nullptr;
	m_iOldDrawable = 0;
}
