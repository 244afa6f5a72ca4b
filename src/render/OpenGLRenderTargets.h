#pragma once
// The OpenGL renderer's live render targets: one map from colour-texture
// handle to target, the target being drawn into, and whether drawing is
// flipped vertically. RageDisplay_Legacy forwards its render-target
// operations here. Everything runs on the thread owning the GL context.

#include <functional>

#include "RageDisplay.h"

class RenderTarget;
struct RenderTargetOptions;

// A framebuffer-object target when the driver has them, otherwise the one
// `makeWindowTarget` gives (the window's own kind; may give none). Returns
// the target's texture handle, 0 when there was nothing to create; the
// texture's allocated size comes back through the out parameters.
TextureHandle CreateGLRenderTarget(const RenderTargetOptions &options, int &iTextureWidthOut,
                                   int &iTextureHeightOut, const std::function<RenderTarget *()> &makeWindowTarget);

// The handle of the target being drawn into; 0 while drawing into the window.
TextureHandle GetActiveGLRenderTarget();

// Switches drawing into the target of the handle, or back to the window
// for 0. `applyWindowViewport` sets the GL viewport for the window.
// Unknown handles are fatal.
void SetGLRenderTarget(RageDisplay &display, TextureHandle iTexture, bool bPreserveTexture,
                       const std::function<void()> &applyWindowViewport);

// Deletes the target whose colour texture has this handle, with its texture.
// False when the handle is no render target.
bool DeleteGLRenderTarget(TextureHandle iTexture);

// After a new GL context: deletes every target and empties the map.
void DeleteAllGLRenderTargets();

// True while drawing into a target that flips vertically: the projection
// is multiplied by a y-flip.
bool IsRenderTargetFlipY();
