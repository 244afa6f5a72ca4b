#include "RenderTarget_FramebufferObject.h"

#include <GL/glew.h>

#include "GlErrors.h"
#include "RageException.h"
#include "RageMath.h"
#include "RageUtil.h"

namespace
{
	std::string FramebufferStatusName(GLenum status)
	{
		switch (status)
		{
		case GL_FRAMEBUFFER_UNSUPPORTED_EXT: return "GL_FRAMEBUFFER_UNSUPPORTED_EXT";
		case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT";
		case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT";
		case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT";
		case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT";
		case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT";
		case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT";
		default: return FormatString("Unexpected GL framebuffer status: %i", static_cast<int>(status));
		}
	}
}

RenderTarget_FramebufferObject::~RenderTarget_FramebufferObject()
{
	if (m_iDepthBufferHandle != 0)
		glDeleteRenderbuffersEXT(1, &m_iDepthBufferHandle);
	if (m_iFrameBufferHandle != 0)
		glDeleteFramebuffersEXT(1, &m_iFrameBufferHandle);
	if (m_iTexHandle != 0)
		glDeleteTextures(1, &m_iTexHandle);
}

void RenderTarget_FramebufferObject::Create(const RenderTargetOptions &options, int &iTextureWidthOut,
                                            int &iTextureHeightOut)
{
	m_options = options;
	ClearGlErrors();

	glGenTextures(1, &m_iTexHandle);
	ASSERT(m_iTexHandle != 0);

	const int iTextureWidth = NextPowerOfTwo(options.targetWidth);
	const int iTextureHeight = NextPowerOfTwo(options.targetHeight);
	iTextureWidthOut = iTextureWidth;
	iTextureHeightOut = iTextureHeight;

	glBindTexture(GL_TEXTURE_2D, m_iTexHandle);
	const bool bFloat = options.floatColor && GLEW_ARB_texture_float;
	GLenum format, internalFormat;
	if (options.alphaChannel)
	{
		format = GL_RGBA;
		internalFormat = bFloat ? GL_RGBA16F_ARB : GL_RGBA8;
	}
	else
	{
		format = GL_RGB;
		internalFormat = bFloat ? GL_RGB16F_ARB : GL_RGB8;
	}
	glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, iTextureWidth, iTextureHeight, 0, format, GL_UNSIGNED_BYTE,
	             nullptr);
	AssertNoGlError();

	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

	glGenFramebuffersEXT(1, &m_iFrameBufferHandle);
	ASSERT(m_iFrameBufferHandle != 0);
	glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_iFrameBufferHandle);
	glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_iTexHandle, 0);
	AssertNoGlError();

	if (options.depthBuffer)
	{
		glGenRenderbuffersEXT(1, &m_iDepthBufferHandle);
		ASSERT(m_iDepthBufferHandle != 0);
		glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_iDepthBufferHandle);
		glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT16, iTextureWidth, iTextureHeight);
		glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
		                             m_iDepthBufferHandle);
	}

	const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
	if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
		FAIL_M(FramebufferStatusName(status));
	glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void RenderTarget_FramebufferObject::StartDrawing()
{
	glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_iFrameBufferHandle);
}

void RenderTarget_FramebufferObject::FinishDrawing()
{
	glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}
