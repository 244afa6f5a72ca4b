#pragma once
// Drawing into a texture instead of the window. The OpenGL renderer keeps
// every live target under its colour texture's handle; the window offers its
// own kind of target when framebuffer objects are missing.

#include "RageDisplay.h"

// What a caller asks of a render target.
struct RenderTargetOptions
{
	int targetWidth = 0; // drawing area in pixels
	int targetHeight = 0;
	bool depthBuffer = false;
	bool alphaChannel = false;
	bool floatColor = false; // floating-point colour texture when the driver has one
};

class RenderTarget
{
public:
	virtual ~RenderTarget() = default;
	// Sets up the target and its colour texture; the texture's allocated size
	// comes back through the out parameters.
	virtual void Create(const RenderTargetOptions &options, int &iTextureWidthOut, int &iTextureHeightOut) = 0;
	virtual TextureHandle GetTextureHandle() const = 0;
	// Makes the target the destination of drawing.
	virtual void StartDrawing() = 0;
	// Makes the window the destination again.
	virtual void FinishDrawing() = 0;
	// The texture's rows come out upside down relative to the window, so the
	// renderer flips y while drawing into it.
	virtual bool FlipsVertically() const = 0;

	const RenderTargetOptions &GetOptions() const { return m_options; }

protected:
	RenderTargetOptions m_options;
};
