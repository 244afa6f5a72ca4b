#pragma once
// A render target on a GL framebuffer object: a colour texture of
// power-of-two size and, when asked, a depth renderbuffer.

#include "RenderTarget.h"

class RenderTarget_FramebufferObject : public RenderTarget
{
public:
	RenderTarget_FramebufferObject() = default;
	~RenderTarget_FramebufferObject() override;
	RenderTarget_FramebufferObject(const RenderTarget_FramebufferObject &) = delete;
	RenderTarget_FramebufferObject &operator=(const RenderTarget_FramebufferObject &) = delete;

	// Any GL failure while building is fatal.
	void Create(const RenderTargetOptions &options, int &iTextureWidthOut, int &iTextureHeightOut) override;
	TextureHandle GetTextureHandle() const override { return m_iTexHandle; }
	void StartDrawing() override;
	void FinishDrawing() override;
	bool FlipsVertically() const override { return true; }
	// Forgets the GL names without deleting them: they died with the old
	// context, and in the new one they may name someone else's objects.
	void ForgetGLNames() { m_iFrameBufferHandle = m_iTexHandle = m_iDepthBufferHandle = 0; }

private:
	unsigned m_iFrameBufferHandle = 0;
	unsigned m_iTexHandle = 0;
	unsigned m_iDepthBufferHandle = 0; // 0 without a depth buffer
};
