#pragma once
// The OpenGL renderer: fixed-function OpenGL through GLEW, drawing into the
// one window it owns (LowLevelWindow), which holds the GL context.

#include "RageDisplay.h"

class RageTextureRenderTarget;

class RageDisplay_Legacy : public RageDisplay
{
public:
	RageDisplay_Legacy();
	~RageDisplay_Legacy() override;

	// ---- Set-up and frame.
	std::string Init(const VideoModeParams &p, bool bAllowUnacceleratedRenderer) override;
	std::string GetApiDescription() const override { return "OpenGL"; }
	void GetDisplaySpecs(DisplaySpecs &out) const override;
	void ResolutionChanged() override;
	bool BeginFrame() override;
	void EndFrame() override;
	ActualVideoModeParams GetActualVideoModeParams() const override;
	bool SupportsThreadedRendering() override;
	void BeginConcurrentMainThread() override;
	void EndConcurrentMainThread() override;
	void BeginConcurrentRendering() override;
	void EndConcurrentRendering() override;
	bool SupportsRenderToTexture() const override;
	bool SupportsFullscreenBorderlessWindow() const override;
	std::string GetTextureDiagnostics(TextureHandle) const override { return std::string(); }

	// ---- Pixel formats and textures.
	const PixelFormatDesc *GetPixelFormatDesc(RagePixelFormat pf) const override;
	bool SupportsTextureFormat(RagePixelFormat pf, bool bRealtime = false) override;
	TextureHandle CreateTexture(RagePixelFormat pf, RageSurface *img, bool bGenerateMipMaps) override;
	void UpdateTexture(TextureHandle tex, RageSurface *img, int x, int y, int width, int height) override;
	void DeleteTexture(TextureHandle tex) override;
	RageTextureLock *CreateTextureLock() override;
	void ClearAllTextures() override;
	int GetNumTextureUnits() override;
	void SetTexture(TextureUnit unit, TextureHandle tex) override;
	void SetTextureMode(TextureUnit unit, TextureMode mode) override;
	void SetTextureWrapping(TextureUnit unit, bool bWrap) override;
	int GetMaxTextureSize() const override;
	void SetTextureFiltering(TextureUnit unit, bool bLinear) override;
	RageSurface *CreateScreenshot() override;
	RageSurface *GetTextureSurface(TextureHandle tex) override;

	// ---- Render states.
	void SetBlendMode(BlendMode mode) override;
	bool IsZTestEnabled() const override;
	bool IsZWriteEnabled() const override;
	void SetZTestMode(ZTestMode mode) override;
	void SetCullMode(CullMode mode) override;
	void SetAlphaTest(bool b) override;
	void SetMaterial(const RageColor &emissive, const RageColor &ambient, const RageColor &diffuse,
	                 const RageColor &specular, float shininess) override;
	void SetLighting(bool b) override;
	void SetLightOff(int index) override;
	void SetLightDirectional(int index, const RageColor &ambient, const RageColor &diffuse,
	                         const RageColor &specular, const Vector3 &dir) override;
	void SetSphereEnvironmentMapping(TextureUnit unit, bool b) override;
	void SetPolygonMode(PolygonMode pm) override;
	void SetLineWidth(float fWidth) override;

	// ---- Render targets.
	TextureHandle CreateRenderTarget(const RenderTargetOptions &options, int &iTextureWidthOut,
	                                 int &iTextureHeightOut) override;
	TextureHandle GetRenderTarget() override;
	void SetRenderTarget(TextureHandle iTexture, bool bPreserveTexture = true) override;

	// ---- Shaders and effect modes.
	void SetEffectMode(EffectMode effect) override;
	bool IsEffectModeSupported(EffectMode effect) override;
	bool SupportsShaders() const override;
	bool SupportsPerVertexTextureScale() override;
	void SetCelShaded(int stage) override;

	// ---- Compiled geometry.
	RageCompiledGeometry *CreateCompiledGeometry() override;
	void DeleteCompiledGeometry(RageCompiledGeometry *p) override;

	// The GL viewport of the window: the centering rectangle, bottom-up.
	void ApplyWindowViewport();

protected:
	void DrawQuadsInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawQuadStripInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawFanInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawStripInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawTrianglesInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawCompiledGeometryInternal(const RageCompiledGeometry *p, int iMeshIndex) override;
	void DrawLineStripInternal(const SpriteVertex v[], int iNumVerts, float LineWidth) override;
	void DrawSymmetricQuadStripInternal(const SpriteVertex v[], int iNumVerts) override;

	void SetZWriteInternal(bool b) override;
	void ClearZBufferInternal() override;
	void SetDepthRange(float fNear, float fFar) override;
	void ShaderChanged(RageShader *pShader) override;

	std::string TryVideoMode(const VideoModeParams &p, bool &bNewDeviceOut) override;

private:
	// True when this frame goes through m_fullscreenTexture.
	bool PrepareFullscreenTexture();
	void DrawPrimitive(unsigned glPrimitive, const SpriteVertex v[], int iNumVerts);

	RageTextureRenderTarget *m_fullscreenTexture = nullptr;
};
