#pragma once
// A render target of the X11 window's own kind, for GL drivers without
// framebuffer objects: drawing goes into a GLX pbuffer with its own context
// (sharing objects with the main context) and is copied into the texture when
// drawing finishes.

#include "RenderTarget.h"

class LowLevelWindow_X11;
struct __GLXcontextRec;

class RenderTarget_X11 : public RenderTarget
{
public:
	explicit RenderTarget_X11(LowLevelWindow_X11 *pWind);
	~RenderTarget_X11() override;

	void Create(const RenderTargetOptions &options, int &iTextureWidthOut, int &iTextureHeightOut) override;
	TextureHandle GetTextureHandle() const override { return m_iTexHandle; }
	void StartDrawing() override;
	void FinishDrawing() override;
	bool FlipsVertically() const override { return true; }

	// False when no pbuffer or no context could be made; drawing into such a
	// target does nothing.
	bool IsUsable() const { return m_iPbuffer != 0 && m_pPbufferContext != nullptr; }

private:
	int m_iWidth = 0;
	int m_iHeight = 0;
	LowLevelWindow_X11 *m_pWind;
	unsigned long m_iPbuffer = 0;
	__GLXcontextRec *m_pPbufferContext = nullptr;
	unsigned m_iTexHandle = 0;
	__GLXcontextRec *m_pOldContext = nullptr;
	unsigned long m_iOldDrawable = 0;
};
