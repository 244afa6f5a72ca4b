#include "FullscreenTexture.h"

#include "RageDisplay.h"
#include "RageTextureRenderTarget.h"
#include "RageUtil.h"

std::string FullscreenTextureName(int iWidth, int iHeight)
{
	return FormatString("FullscreenTexture%dx%d", iWidth, iHeight);
}

RenderTargetOptions FullscreenTextureOptions(int iWidth, int iHeight)
{
	RenderTargetOptions options;
	options.targetWidth = iWidth;
	options.targetHeight = iHeight;
	options.depthBuffer = true;
	options.alphaChannel = true;
	options.floatColor = false;
	return options;
}

RageTextureRenderTarget *CreateFullscreenTexture(int iWidth, int iHeight)
{
	RageTextureKey key;
	key.Init();
	key.SetFilename(FullscreenTextureName(iWidth, iHeight));
	return new RageTextureRenderTarget(key, FullscreenTextureOptions(iWidth, iHeight));
}

void DrawFullscreenTexture(RageDisplay &display, const RageTexture &texture, int iWidth, int iHeight)
{
	display.CameraPushMatrix();
	// What a plain sprite of the texture sets before drawing; first, since the
	// defaults include a 640 x 480 projection.
	display.SetDefaultRenderStates();
	const float w = static_cast<float>(iWidth), h = static_cast<float>(iHeight);
	display.LoadMenuPerspective(0, w, h, w * 0.5f, h * 0.5f);

	display.SetBlendMode(BlendMode_Normal);
	display.SetCullMode(CullMode_None);
	display.SetZTestMode(ZTestMode_Off);
	display.SetZWrite(false);
	display.SetTexture(0, texture.GetTextureHandle());
	display.SetTextureMode(0, TextureMode_Modulate);
	display.SetTextureFiltering(0, true);
	display.SetTextureWrapping(0, false);

	// The image covers the texture's top-left part.
	float fRight = 1, fBottom = 1;
	if (texture.GetTextureWidth() > 0 && texture.GetTextureHeight() > 0)
	{
		fRight = static_cast<float>(texture.GetImageWidth()) / static_cast<float>(texture.GetTextureWidth());
		fBottom = static_cast<float>(texture.GetImageHeight()) / static_cast<float>(texture.GetTextureHeight());
	}
	SpriteVertex v[4];
	const float corners[4][4] = {{0, 0, 0, 0}, {0, h, 0, fBottom}, {w, h, fRight, fBottom}, {w, 0, fRight, 0}};
	for (int i = 0; i < 4; ++i)
	{
		v[i].p = Vector3(corners[i][0], corners[i][1], 0);
		v[i].n = Vector3(0, 0, 1);
		v[i].c = VertexColor(255, 255, 255, 255);
		v[i].t = Vector2(corners[i][2], corners[i][3]);
	}
	display.DrawQuads(v, 4);
	display.SetTexture(0, 0);

	display.CameraPopMatrix();
}
