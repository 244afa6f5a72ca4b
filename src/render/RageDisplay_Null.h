#pragma once
// The renderer that draws nothing: no window, no graphics device. Screens,
// actors, textures and the statistics keep working.

#include "RageCompiledGeometry.h"
#include "RageDisplay.h"

class RageCompiledGeometryNull : public RageCompiledGeometry
{
public:
	void Allocate(const std::vector<ModelMesh> &) override {}
	void Change(const std::vector<ModelMesh> &) override {}
	void Draw(int) const override {}
};

class RageDisplay_Null : public RageDisplay
{
public:
	RageDisplay_Null();
	~RageDisplay_Null() override = default;

	const PixelFormatDesc *GetPixelFormatDesc(RagePixelFormat pf) const override;
	std::string Init(const VideoModeParams &p, bool bAllowUnacceleratedRenderer) override;
	std::string GetApiDescription() const override { return "Null"; }
	void GetDisplaySpecs(DisplaySpecs &out) const override;
	bool BeginFrame() override { return true; }
	void EndFrame() override;
	ActualVideoModeParams GetActualVideoModeParams() const override;
	void SetBlendMode(BlendMode) override {}
	bool SupportsTextureFormat(RagePixelFormat, bool = false) override { return true; }
	bool SupportsPerVertexTextureScale() override { return false; }
	TextureHandle CreateTexture(RagePixelFormat, RageSurface *, bool) override { return 1; }
	void UpdateTexture(TextureHandle, RageSurface *, int, int, int, int) override {}
	void DeleteTexture(TextureHandle) override {}
	void ClearAllTextures() override {}
	int GetNumTextureUnits() override { return 1; }
	void SetTexture(TextureUnit, TextureHandle) override {}
	void SetTextureMode(TextureUnit, TextureMode) override {}
	void SetTextureWrapping(TextureUnit, bool) override {}
	int GetMaxTextureSize() const override { return 2048; }
	void SetTextureFiltering(TextureUnit, bool) override {}
	bool IsZTestEnabled() const override { return false; }
	bool IsZWriteEnabled() const override { return false; }
	void SetZTestMode(ZTestMode) override {}
	void SetCullMode(CullMode) override {}
	void SetAlphaTest(bool) override {}
	void SetMaterial(const RageColor &, const RageColor &, const RageColor &, const RageColor &, float) override {}
	void SetLighting(bool) override {}
	void SetLightOff(int) override {}
	void SetLightDirectional(int, const RageColor &, const RageColor &, const RageColor &, const Vector3 &) override {}
	void SetSphereEnvironmentMapping(TextureUnit, bool) override {}
	void SetCelShaded(int) override {}
	RageCompiledGeometry *CreateCompiledGeometry() override { return new RageCompiledGeometryNull; }
	void DeleteCompiledGeometry(RageCompiledGeometry *p) override { delete p; }
	RageSurface *CreateScreenshot() override;
	Matrix4 GetOrthoMatrix(float l, float r, float b, float t, float zn, float zf) override;

protected:
	void DrawQuadsInternal(const SpriteVertex[], int) override {}
	void DrawQuadStripInternal(const SpriteVertex[], int) override {}
	void DrawFanInternal(const SpriteVertex[], int) override {}
	void DrawStripInternal(const SpriteVertex[], int) override {}
	void DrawTrianglesInternal(const SpriteVertex[], int) override {}
	void DrawCompiledGeometryInternal(const RageCompiledGeometry *, int) override {}
	void DrawSymmetricQuadStripInternal(const SpriteVertex[], int) override {}
	void SetZWriteInternal(bool) override {}
	void ClearZBufferInternal() override {}
	void SetDepthRange(float, float) override {}
	std::string TryVideoMode(const VideoModeParams &p, bool &bNewDeviceOut) override;

private:
	VideoModeParams m_Params;
};
