#pragma once
// The OpenGL ES 2 renderer: draws only through the programmable subset of
// OpenGL that OpenGL ES 2 also offers (buffers, GLSL programs, framebuffer
// objects). States fixed-function OpenGL would hold are recorded and turned
// into a program and uniforms before each draw; vertices are streamed into
// buffers; render targets are plain records. It runs on desktop OpenGL 2.1+
// through the window's GL context and never uses the render thread.
// Its state lives in g_GLES2 (GLES2RenderState.h).

#include "RageDisplay.h"

class RageDisplay_GLES2 : public RageDisplay
{
public:
	RageDisplay_GLES2();
	~RageDisplay_GLES2() override;

	const PixelFormatDesc *GetPixelFormatDesc(RagePixelFormat pf) const override;
	std::string Init(const VideoModeParams &p, bool bAllowUnacceleratedRenderer) override;
	std::string GetApiDescription() const override { return "OpenGL (GLES2 renderer)"; }
	void GetDisplaySpecs(DisplaySpecs &out) const override;
	void ResolutionChanged() override;
	bool BeginFrame() override;
	void EndFrame() override;
	ActualVideoModeParams GetActualVideoModeParams() const override;
	void SetBlendMode(BlendMode mode) override;
	bool SupportsTextureFormat(RagePixelFormat pf, bool bRealtime = false) override;
	bool SupportsPerVertexTextureScale() override { return true; }
	TextureHandle CreateTexture(RagePixelFormat pixfmt, RageSurface *img, bool bGenerateMipMaps) override;
	void UpdateTexture(TextureHandle tex, RageSurface *img, int x, int y, int width, int height) override;
	void DeleteTexture(TextureHandle tex) override;
	void ClearAllTextures() override;
	int GetNumTextureUnits() override { return 2; }
	void SetTexture(TextureUnit unit, TextureHandle tex) override;
	void SetTextureMode(TextureUnit unit, TextureMode mode) override;
	void SetTextureWrapping(TextureUnit unit, bool bWrap) override;
	int GetMaxTextureSize() const override;
	void SetTextureFiltering(TextureUnit unit, bool bLinear) override;
	void SetEffectMode(EffectMode mode) override;
	bool IsEffectModeSupported(EffectMode) override { return true; }
	bool SupportsShaders() const override { return true; }
	bool SupportsRenderToTexture() const override { return true; }
	TextureHandle CreateRenderTarget(const RenderTargetOptions &param, int &iTextureWidthOut,
	                                 int &iTextureHeightOut) override;
	TextureHandle GetRenderTarget() override;
	void SetRenderTarget(TextureHandle tex, bool bPreserveTexture = true) override;
	bool IsZTestEnabled() const override;
	bool IsZWriteEnabled() const override;
	void SetZTestMode(ZTestMode mode) override;
	bool SupportsGpuSkinning() const override;
	void SetBoneMatrices(const Matrix4 *pMatrices, int iCount) override;
	void SetCullMode(CullMode mode) override;
	void SetAlphaTest(bool b) override;
	void SetMaterial(const RageColor &emissive, const RageColor &ambient, const RageColor &diffuse,
	                 const RageColor &specular, float shininess) override;
	void SetLighting(bool b) override;
	void SetLightOff(int index) override;
	void SetLightDirectional(int index, const RageColor &ambient, const RageColor &diffuse,
	                         const RageColor &specular, const Vector3 &dir) override;
	void SetSphereEnvironmentMapping(TextureUnit unit, bool b) override;
	void SetCelShaded(int stage) override;
	RageCompiledGeometry *CreateCompiledGeometry() override;
	void DeleteCompiledGeometry(RageCompiledGeometry *p) override;
	void SetLineWidth(float fWidth) override;
	RageSurface *CreateScreenshot() override;
	RageSurface *GetTextureSurface(TextureHandle tex) override;

	// Picks the program for the recorded state, makes it current and sends
	// the uniforms that changed. Called right before every GL draw call.
	void PrepareDraw(bool bVertexColors, bool bTexMatrixScale, bool bSkinned);
	// Copies the vertices as the streaming mode says and points attribute
	// arrays 0..3 at them (4 disabled); the caller then draws.
	void StreamVertices(const SpriteVertex *pVerts, int iNumVerts);

	// Reads "QV_GLES2_STAGING" and "QV_GLES2_STREAM" against the capability
	// flags and logs the choice. Done at every new GL context; tests call it
	// again after overriding the flags.
	static void ChooseStreamingModes();

protected:
	void DrawQuadsInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawQuadStripInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawFanInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawStripInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawTrianglesInternal(const SpriteVertex v[], int iNumVerts) override;
	void DrawCompiledGeometryInternal(const RageCompiledGeometry *p, int iMeshIndex) override;
	void DrawSymmetricQuadStripInternal(const SpriteVertex v[], int iNumVerts) override;

	void SetZWriteInternal(bool b) override;
	void ClearZBufferInternal() override;
	void SetDepthRange(float fNear, float fFar) override;
	void ShaderChanged(RageShader *pShader) override;

	std::string TryVideoMode(const VideoModeParams &p, bool &bNewDeviceOut) override;

private:
	void ForgetContextObjects();
	void ReadCapabilities();
	void SetViewportFromWindow();
	void SetActiveUnit(int iUnit);
};

// The renderer while one exists; its compiled geometry reaches the draw
// preparation through it.
extern RageDisplay_GLES2 *g_pGLES2Display;
