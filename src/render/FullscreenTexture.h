#pragma once
// The off-screen frame: while the window renders off screen, a frame is
// drawn into a texture of the render size, which is then drawn scaled into
// the window. The renderer keeps the texture (registered with the texture
// manager under its name) and brackets the frame with it.

#include <string>

#include "RenderTarget.h"

class RageDisplay;
class RageTexture;
class RageTextureRenderTarget;

// "FullscreenTexture%dx%d" with the render size.
std::string FullscreenTextureName(int iWidth, int iHeight);
// Depth buffer and alpha channel, no float colour, the render size.
RenderTargetOptions FullscreenTextureOptions(int iWidth, int iHeight);
// A new texture target of the render size under its name; the caller owns it.
RageTextureRenderTarget *CreateFullscreenTexture(int iWidth, int iHeight);
// Draws the texture's picture, top-left at the origin, over a view of the
// render size: whatever viewport is set (the window's) receives the whole
// frame, scaled. The camera is left as it was.
void DrawFullscreenTexture(RageDisplay &display, const RageTexture &texture, int iWidth, int iHeight);
