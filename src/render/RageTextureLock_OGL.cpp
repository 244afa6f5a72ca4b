#include "RageTextureLock_OGL.h"

#include <GL/glew.h>

#include "GlErrors.h"
#include "RageException.h"
#include "RageSurface.h"

RageTextureLock_OGL::RageTextureLock_OGL()
{
	CreateBuffer();
}

RageTextureLock_OGL::~RageTextureLock_OGL()
{
	ASSERT(m_iTexHandle == 0);
	glDeleteBuffersARB(1, &m_iPixelBuffer);
}

void RageTextureLock_OGL::CreateBuffer()
{
	ClearGlErrors();
	glGenBuffersARB(1, &m_iPixelBuffer);
	AssertNoGlError();
}

void RageTextureLock_OGL::Lock(TextureHandle iTexHandle, RageSurface *pSurface)
{
	ASSERT(m_iTexHandle == 0);
	ASSERT(pSurface->pixels == nullptr);
	RageDisplay::BeginUploadTiming();

	if (m_iPixelBuffer == 0)
		CreateBuffer();

	m_iTexHandle = iTexHandle;
	glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, m_iPixelBuffer);
	const GLsizeiptrARB iSize = static_cast<GLsizeiptrARB>(pSurface->pitch) * pSurface->h;
	glBufferDataARB(GL_PIXEL_UNPACK_BUFFER_ARB, iSize, nullptr, GL_STREAM_DRAW);
	pSurface->pixels = static_cast<uint8_t *>(glMapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, GL_WRITE_ONLY));
	pSurface->pixels_owned = false;
}

void RageTextureLock_OGL::Unlock(RageSurface *pSurface, bool bChanged)
{
	glUnmapBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB);
	// With the buffer still bound, a null pixel pointer uploads from the
	// start of the buffer.
	pSurface->pixels = nullptr;
	if (bChanged)
		DISPLAY->UpdateTexture(m_iTexHandle, pSurface, 0, 0, pSurface->w, pSurface->h);

	pSurface->pixels = nullptr;
	m_iTexHandle = 0;
	glBindBufferARB(GL_PIXEL_UNPACK_BUFFER_ARB, 0);
	RageDisplay::EndUploadTiming();
}
