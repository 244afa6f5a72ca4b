#include "OpenGLRenderTargets.h"

#include <GL/glew.h>

#include <map>
#include <memory>

#include "RageException.h"
#include "RenderTarget_FramebufferObject.h"

namespace
{
	// Every live target under its colour texture's handle.
	std::map<TextureHandle, std::unique_ptr<RenderTarget>> g_mapRenderTargets;
	// The target being drawn into; none while drawing into the window.
	RenderTarget *g_activeRenderTarget = nullptr;
	bool g_flipY = false;
}

TextureHandle CreateGLRenderTarget(const RenderTargetOptions &options, int &iTextureWidthOut,
                                   int &iTextureHeightOut, const std::function<RenderTarget *()> &makeWindowTarget)
{
	std::unique_ptr<RenderTarget> pTarget;
	if (GLEW_EXT_framebuffer_object)
		pTarget = std::make_unique<RenderTarget_FramebufferObject>();
	else if (makeWindowTarget)
		pTarget.reset(makeWindowTarget());
	// A window without targets of its own leaves nothing to create.
	if (pTarget == nullptr)
		return 0;

	pTarget->Create(options, iTextureWidthOut, iTextureHeightOut);
	const TextureHandle iTexture = pTarget->GetTextureHandle();
	ASSERT(g_mapRenderTargets.find(iTexture) == g_mapRenderTargets.end());
	g_mapRenderTargets[iTexture] = std::move(pTarget);
	return iTexture;
}

TextureHandle GetActiveGLRenderTarget()
{
	for (const auto &[iTexture, pTarget] : g_mapRenderTargets)
		if (pTarget.get() == g_activeRenderTarget)
			return iTexture;
	return 0;
}

void SetGLRenderTarget(RageDisplay &display, TextureHandle iTexture, bool bPreserveTexture,
                       const std::function<void()> &applyWindowViewport)
{
	display.ResetDepthLayers();

	if (iTexture == 0)
	{
		// Only a started target pushed the camera; without one there is
		// nothing to undo.
		if (g_activeRenderTarget == nullptr)
			return;
		g_flipY = false;
		glFrontFace(GL_CCW);
		display.CameraPopMatrix();
		if (applyWindowViewport)
			applyWindowViewport();
		g_activeRenderTarget->FinishDrawing();
		g_activeRenderTarget = nullptr;
		return;
	}

	// Switching between targets passes through the window, texture kept.
	if (g_activeRenderTarget != nullptr)
		display.SetRenderTarget(0, true);

	ASSERT(g_mapRenderTargets.find(iTexture) != g_mapRenderTargets.end());
	RenderTarget *pTarget = g_mapRenderTargets[iTexture].get();
	pTarget->StartDrawing();
	g_activeRenderTarget = pTarget;

	// The requested size, not the power-of-two texture size.
	const RenderTargetOptions &options = pTarget->GetOptions();
	glViewport(0, 0, options.targetWidth, options.targetHeight);

	g_flipY = pTarget->FlipsVertically();
	if (g_flipY)
		glFrontFace(GL_CW);

	display.CameraPushMatrix();
	display.SetDefaultRenderStates();

	glClearColor(0, 0, 0, 0);
	display.SetZWrite(true);
	if (!bPreserveTexture)
	{
		GLbitfield mask = GL_COLOR_BUFFER_BIT;
		if (options.depthBuffer)
			mask |= GL_DEPTH_BUFFER_BIT;
		glClear(mask);
	}
}

bool DeleteGLRenderTarget(TextureHandle iTexture)
{
	const auto it = g_mapRenderTargets.find(iTexture);
	if (it == g_mapRenderTargets.end())
		return false;
	// Callers finish drawing into a target before deleting it; one deleted
	// while current is forgotten, drawing goes back to the window.
	if (it->second.get() == g_activeRenderTarget)
	{
		g_activeRenderTarget->FinishDrawing();
		g_activeRenderTarget = nullptr;
		g_flipY = false;
	}
	g_mapRenderTargets.erase(it);
	return true;
}

void DeleteAllGLRenderTargets()
{
	g_activeRenderTarget = nullptr;
	g_flipY = false;
	for (auto &entry : g_mapRenderTargets)
		if (auto *pFbo = dynamic_cast<RenderTarget_FramebufferObject *>(entry.second.get()))
			pFbo->ForgetGLNames();
	g_mapRenderTargets.clear();
}

bool IsRenderTargetFlipY()
{
	return g_flipY;
}
