#pragma once
// A texture lock of the OpenGL renderer: the frame is written into a mapped
// pixel-unpack buffer and uploaded from there.

#include "InvalidateObject.h"
#include "RageTextureLock.h"

class RageTextureLock_OGL : public RageTextureLock, public InvalidateObject
{
public:
	RageTextureLock_OGL();
	~RageTextureLock_OGL() override;

	void Lock(TextureHandle iTexHandle, RageSurface *pSurface) override;
	void Unlock(RageSurface *pSurface, bool bChanged = true) override;
	// The buffer name is kept: a new context gives out names afresh, and a
	// stale one is simply made again by the driver on its next bind.
	void Invalidate() override { m_iTexHandle = 0; }

private:
	void CreateBuffer();

	unsigned m_iPixelBuffer = 0;
	TextureHandle m_iTexHandle = 0;
};
