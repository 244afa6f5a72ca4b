#pragma once
// The renderer interface: one global display through which every texture,
// actor, model and screen draws. The base class keeps what all renderers
// share: the matrix stacks and centering, depth layers, the counting drawing
// wrappers, statistics, the frame limiter, video-mode fallbacks and
// screenshots. Matrices follow RageMath: points are row vectors, p' = p * M.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DisplaySpec.h"
#include "FramePacing.h"
#include "RageColor.h"
#include "RageMath.h"
#include "RectI.h"
#include "RenderStates.h"
#include "SpriteVertex.h"

struct lua_State;
class RageSurface;
class RageShader;
class RageTextureLock;
class RageCompiledGeometry;
struct ModelMesh;
struct RenderTargetOptions;

// The renderer's texture id; 0 is no texture.
using TextureHandle = uintptr_t;
// A texture stage; 0 is the first.
using TextureUnit = int;

enum RagePixelFormat
{
	RagePixelFormat_RGBA8,
	RagePixelFormat_BGRA8,
	RagePixelFormat_RGBA4,
	RagePixelFormat_RGB5A1,
	RagePixelFormat_RGB5,
	RagePixelFormat_RGB8,
	RagePixelFormat_PAL,
	RagePixelFormat_BGR8,
	RagePixelFormat_A1BGR5,
	RagePixelFormat_X1RGB5,
	NUM_RagePixelFormat,
	RagePixelFormat_Invalid
};
const std::string &RagePixelFormatToString(RagePixelFormat pf);

// Bits per pixel and the red, green, blue, alpha masks of a pixel read as a
// native little-endian integer of that many bits.
struct PixelFormatDesc
{
	int bpp = 0;
	uint32_t masks[4] = {};
};
// The ten rows every renderer starts from.
const PixelFormatDesc &GetStandardPixelFormatDesc(RagePixelFormat pf);

enum PolygonMode
{
	POLYGON_FILL,
	POLYGON_LINE
};

// The screenshot formats: 0 BMP, 1 PNG, 2 JPEG at quality 75, 3 at 95.
enum GraphicsFileFormat
{
	SAVE_LOSSLESS,
	SAVE_LOSSLESS_SENSIBLE,
	SAVE_LOSSY_LOW_QUAL,
	SAVE_LOSSY_HIGH_QUAL
};

// The vertex of model meshes.
struct ModelVertex
{
	Vector3 p;
	Vector3 n;
	Vector2 t;
	int8_t bone = 0; // -1 (255) for none
	Vector2 TextureMatrixScale{1, 1};
};
static_assert(sizeof(ModelVertex) == 44, "mesh vertex lists have a stride of 44 bytes");

// A requested video mode.
class VideoModeParams
{
public:
	VideoModeParams() = default;
	VideoModeParams(const VideoModeParams &) = default;
	VideoModeParams &operator=(const VideoModeParams &) = default;
	virtual ~VideoModeParams() = default;

	bool windowed = false;
	std::string displayId;
	int width = 0;
	int height = 0;
	int bpp = 0;
	int rate = 0; // REFRESH_DEFAULT: no particular rate
	bool vsync = false;
	bool interlaced = false;
	bool smoothLines = false;
	bool trilinearFiltering = false;
	bool anisotropicFiltering = false;
	bool fullscreenBorderless = false;
	std::string windowTitle;
	std::string iconFile;
	bool pal = false;
	float fDisplayAspectRatio = 0;
};

constexpr int REFRESH_DEFAULT = 0;

// The mode the window really got.
class ActualVideoModeParams : public VideoModeParams
{
public:
	ActualVideoModeParams() = default;
	explicit ActualVideoModeParams(const VideoModeParams &p)
		: VideoModeParams(p), windowWidth(p.width), windowHeight(p.height)
	{
	}

	int windowWidth = 0;
	int windowHeight = 0;
	bool offscreenRendering = false;
};

class RageDisplay
{
public:
	RageDisplay();
	virtual ~RageDisplay();
	RageDisplay(const RageDisplay &) = delete;
	RageDisplay &operator=(const RageDisplay &) = delete;

	// ---- The renderer's operations, in interface order. Every renderer
	// implements the ones whose default here does nothing; the defaults only
	// let stand-ins override what they need.
	virtual const PixelFormatDesc *GetPixelFormatDesc(RagePixelFormat pf) const { return &GetStandardPixelFormatDesc(pf); }
	// Error text, empty on success.
	virtual std::string Init(const VideoModeParams &p, bool bAllowUnacceleratedRenderer) { return std::string(); }
	virtual std::string GetApiDescription() const { return std::string(); }
	// Adds the displays to the set.
	virtual void GetDisplaySpecs(DisplaySpecs &out) const {}
	virtual void ResolutionChanged();
	// False: draw and present nothing this frame.
	virtual bool BeginFrame();
	virtual void EndFrame();
	virtual ActualVideoModeParams GetActualVideoModeParams() const { return ActualVideoModeParams(); }
	virtual void SetBlendMode(BlendMode mode) {}
	virtual bool SupportsTextureFormat(RagePixelFormat pf, bool bRealtime = false) { return false; }
	virtual bool SupportsThreadedRendering() { return false; }
	virtual bool SupportsPerVertexTextureScale() { return false; }
	virtual void BeginConcurrentMainThread() {}
	virtual void EndConcurrentMainThread() {}
	virtual void BeginConcurrentRendering();
	virtual void EndConcurrentRendering() {}
	virtual TextureHandle CreateTexture(RagePixelFormat pf, RageSurface *img, bool bGenerateMipMaps) { return 0; }
	virtual void UpdateTexture(TextureHandle tex, RageSurface *img, int x, int y, int width, int height) {}
	virtual void DeleteTexture(TextureHandle tex) {}
	// Owned by the caller; none when the renderer has no locks.
	virtual RageTextureLock *CreateTextureLock() { return nullptr; }
	virtual void ClearAllTextures() {}
	virtual int GetNumTextureUnits() { return 0; }
	virtual void SetTexture(TextureUnit unit, TextureHandle tex) {}
	virtual void SetTextureMode(TextureUnit unit, TextureMode mode) {}
	virtual void SetTextureWrapping(TextureUnit unit, bool bWrap) {}
	virtual int GetMaxTextureSize() const { return 0; }
	virtual void SetTextureFiltering(TextureUnit unit, bool bLinear) {}
	virtual void SetEffectMode(EffectMode) {}
	virtual bool IsEffectModeSupported(EffectMode mode) { return mode == EffectMode_Normal; }
	virtual bool SupportsShaders() const { return false; }
	virtual bool SupportsRenderToTexture() const { return false; }
	virtual bool SupportsFullscreenBorderlessWindow() const { return false; }
	virtual TextureHandle CreateRenderTarget(const RenderTargetOptions &, int &, int &) { return 0; }
	virtual TextureHandle GetRenderTarget() { return 0; }
	virtual void SetRenderTarget(TextureHandle, bool bPreserveTexture = true) {}
	virtual bool IsZTestEnabled() const { return false; }
	virtual bool IsZWriteEnabled() const { return false; }
	virtual void SetZTestMode(ZTestMode mode) {}
	virtual bool SupportsGpuSkinning() const { return false; }
	// At most 64 are used; none and 0 switch skinning off.
	virtual void SetBoneMatrices(const Matrix4 *, int) {}
	virtual void SetCullMode(CullMode mode) {}
	virtual void SetAlphaTest(bool b) {}
	virtual void SetMaterial(const RageColor &emissive, const RageColor &ambient, const RageColor &diffuse,
	                         const RageColor &specular, float shininess) {}
	virtual void SetLighting(bool b) {}
	virtual void SetLightOff(int index) {}
	virtual void SetLightDirectional(int index, const RageColor &ambient, const RageColor &diffuse,
	                                 const RageColor &specular, const Vector3 &dir) {}
	virtual void SetSphereEnvironmentMapping(TextureUnit unit, bool b) {}
	// 0 off, 1 outline pass, 2 cel pass.
	virtual void SetCelShaded(int stage) {}
	virtual RageCompiledGeometry *CreateCompiledGeometry() { return nullptr; }
	virtual void DeleteCompiledGeometry(RageCompiledGeometry *p) {}
	virtual void SetPolygonMode(PolygonMode) {}
	virtual void SetLineWidth(float) {}
	virtual std::string GetTextureDiagnostics(TextureHandle) const { return std::string(); }
	// A new surface the caller owns, or none.
	virtual RageSurface *CreateScreenshot() { return nullptr; }
	virtual RageSurface *GetTextureSurface(TextureHandle) { return nullptr; }

	// ---- Settings applied at the start of every frame.
	void SetDefaultRenderStates();

	// ---- Video mode.
	// Tries the mode, then 16 and 32 bits, then the current mode of a
	// display; error text, empty on success.
	std::string SetVideoMode(VideoModeParams p, bool &bNeedReloadTextures);

	// ---- Depth buffer and script shader.
	void SetZWrite(bool b);
	bool GetZWrite() const { return m_bZWriteEnabled; }
	void SetZBias(float f);
	float GetZBias() const { return m_fZBias; }
	// Asks for an empty depth buffer; usually served by moving to the next
	// depth layer instead of clearing.
	void RequestZClear();
	void ClearZBufferNow();
	// Called when the render target changes.
	void ResetDepthLayers();
	// Leaves an active depth layer the way ClearZBufferNow does.
	void EndDepthLayers();
	int GetDepthLayer() const { return m_iDepthLayer; }
	void SetShader(RageShader *pShader);
	RageShader *GetShader() const { return m_pShader; }

	// ---- World matrix stack.
	void PushMatrix();
	void PopMatrix();
	void Translate(float x, float y, float z);
	void TranslateWorld(float x, float y, float z);
	void Scale(float x, float y, float z);
	void RotateX(float deg);
	void RotateY(float deg);
	void RotateZ(float deg);
	void SkewX(float fAmount);
	void SkewY(float fAmount);
	void PreMultMatrix(const Matrix4 &m);
	void PostMultMatrix(const Matrix4 &m);
	void LoadIdentity();

	// ---- Texture matrix stack.
	void PushTextureMatrix();
	void PopTextureMatrix();
	void TextureTranslate(float x, float y);

	// ---- Camera.
	void CameraPushMatrix();
	void CameraPopMatrix();
	void LoadMenuPerspective(float fFOVDegrees, float fWidth, float fHeight, float fVanishPointX, float fVanishPointY);
	void LoadLookAt(float fFOV, const Vector3 &Eye, const Vector3 &At, const Vector3 &Up, float fNear = 1, float fFar = 1000);
	Matrix4 GetPerspectiveMatrix(float fovy, float aspect, float zNear, float zFar);

	// ---- Centering.
	void ChangeCentering(int trans_x, int trans_y, int add_width, int add_height);
	void CenteringPushMatrix();
	void CenteringPopMatrix();
	// The aspect (width / height) the picture is kept to; 0 for none.
	// Kept across displays.
	void SetCenteringAspect(float aspect);
	float GetCenteringAspect() const;
	// The rectangle of the window, in pixels, that content of the centering
	// aspect fills.
	virtual RectI GetCenteringRect() const;

	// ---- Matrix tops the renderers send.
	const Matrix4 *GetCentering() const;
	const Matrix4 *GetProjectionTop() const;
	const Matrix4 *GetViewTop() const;
	const Matrix4 *GetWorldTop() const;
	const Matrix4 *GetTextureTop() const;
	// Entries on each stack (1 when nothing is pushed), for balance checks.
	size_t GetWorldStackDepth() const;
	size_t GetTextureStackDepth() const;
	size_t GetProjectionStackDepth() const;
	size_t GetViewStackDepth() const;

	// ---- Drawing wrappers: check the count, draw, count.
	void DrawQuads(const SpriteVertex v[], int iNumVerts);
	void DrawQuadStrip(const SpriteVertex v[], int iNumVerts);
	void DrawFan(const SpriteVertex v[], int iNumVerts);
	void DrawStrip(const SpriteVertex v[], int iNumVerts);
	void DrawTriangles(const SpriteVertex v[], int iNumVerts);
	void DrawSymmetricQuadStrip(const SpriteVertex v[], int iNumVerts);
	void DrawCompiledGeometry(const RageCompiledGeometry *p, int iMeshIndex, const std::vector<ModelMesh> &vMeshes);
	void DrawLineStrip(const SpriteVertex v[], int iNumVerts, float LineWidth);
	void DrawCircle(const SpriteVertex &v, float radius);

	// ---- Screenshots: true when written.
	bool SaveScreenshot(const std::string &sPath, GraphicsFileFormat format);
	// The format as its code: 0 BMP, 1 PNG, 2 JPEG 75, 3 JPEG 95.
	bool SaveScreenshot(const std::string &sPath, int iFormat)
	{
		return SaveScreenshot(sPath, static_cast<GraphicsFileFormat>(iFormat));
	}

	// Names the main routine's first form used.
	std::string DescribeApi() const { return GetApiDescription(); }
	std::string ChangeVideoMode(const VideoModeParams &p, bool &bNeedReloadTextures)
	{
		return SetVideoMode(p, bNeedReloadTextures);
	}

	// ---- Pixel formats.
	RagePixelFormat FindPixelFormat(int bpp, unsigned Rmask, unsigned Gmask, unsigned Bmask, unsigned Amask,
	                                bool bRealtime = false);
	// A surface over existing pixel memory in the given format.
	RageSurface *CreateSurfaceFromPixfmt(RagePixelFormat pixfmt, void *pixels, int width, int height, int pitch);

	// ---- Statistics.
	virtual void ResetStats();
	virtual void ProcessStatsOnFlip();
	virtual std::string GetStats() const;
	int GetFPS() const;
	int GetVPF() const;
	int GetCumFPS() const;
	int GetDPF() const;
	void StatsAddVerts(int iNumVertsRendered);
	// Texture uploads of this frame, and their timing (nestable, any thread).
	static void CountTextureUpload();
	static void BeginUploadTiming();
	static void EndUploadTiming();

	// ---- Per-frame steps of a renderer's EndFrame.
	void FrameLimitBeforeVsync();
	void RecordFrameCounters();

	virtual Matrix4 GetOrthoMatrix(float l, float r, float b, float t, float zn, float zf);
	virtual Matrix4 GetFrustumMatrix(float l, float r, float b, float t, float zn, float zf);

	// The clock (microseconds) and the sleep behind statistics and the frame
	// limiter; tests replace them. Null restores the real ones.
	static void SetClock(std::function<int64_t()> clock);
	static void SetSleep(std::function<void(int microseconds)> sleep);

	void PushSelf(lua_State *L);

protected:
	virtual void DrawQuadsInternal(const SpriteVertex v[], int iNumVerts) {}
	virtual void DrawQuadStripInternal(const SpriteVertex v[], int iNumVerts) {}
	virtual void DrawFanInternal(const SpriteVertex v[], int iNumVerts) {}
	virtual void DrawStripInternal(const SpriteVertex v[], int iNumVerts) {}
	virtual void DrawTrianglesInternal(const SpriteVertex v[], int iNumVerts) {}
	virtual void DrawCompiledGeometryInternal(const RageCompiledGeometry *p, int iMeshIndex) {}
	virtual void DrawLineStripInternal(const SpriteVertex v[], int iNumVerts, float LineWidth);
	virtual void DrawSymmetricQuadStripInternal(const SpriteVertex v[], int iNumVerts) {}
	virtual void DrawCircleInternal(const SpriteVertex &v, float radius);

	virtual void SetZWriteInternal(bool b) {}
	virtual void ClearZBufferInternal() {}
	virtual void SetDepthRange(float fNear, float fFar) {}
	virtual void ShaderChanged(RageShader *) {}

	// Error text, empty on success; sets the flag when textures must be made again.
	virtual std::string TryVideoMode(const VideoModeParams &p, bool &bNewDeviceOut) { return std::string(); }

	void DrawPolyLine(const SpriteVertex &p1, const SpriteVertex &p2, float LineWidth);
	void ApplyDepthRange();
	// Recomputes the centering matrix from the top centering entry.
	void UpdateCentering();

private:
	void SetDepthLayer(int iLayer);

	bool m_bZWriteEnabled = false;
	bool m_bDepthDirty = true;
	RageShader *m_pShader = nullptr;
	float m_fZBias = 0;
	int m_iDepthLayer = -1;
	bool m_bDepthLayerChanged = false;
};

// Null until the main routine creates the renderer.
extern RageDisplay *DISPLAY;
