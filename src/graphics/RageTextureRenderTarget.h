#pragma once
// A texture whose pixels the renderer draws: it wraps one render target of
// the display. Drawing into it is bracketed by BeginRenderingTo and
// FinishRenderingTo within one frame.

#include "RageTexture.h"
#include "RenderTarget.h"

class RageTextureRenderTarget : public RageTexture
{
public:
	RageTextureRenderTarget(const RageTextureKey &key, const RenderTargetOptions &options);
	~RageTextureRenderTarget() override;

	void Reload() override;
	void Invalidate() override { m_iTexHandle = 0; }
	TextureHandle GetTextureHandle() const override { return m_iTexHandle; }

	// Drawing goes into this texture, in its own pixel coordinates; unless
	// preserved it is cleared first.
	void BeginRenderingTo(bool bPreserveTexture = true);
	// Drawing returns to the target that was current before.
	void FinishRenderingTo();

	const RenderTargetOptions &GetOptions() const { return m_Options; }

private:
	void Create();

	RenderTargetOptions m_Options;
	TextureHandle m_iTexHandle = 0;
	TextureHandle m_iPreviousRenderTarget = 0;
};
