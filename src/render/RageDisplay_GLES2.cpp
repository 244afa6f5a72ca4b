#include "RageDisplay_GLES2.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "GLES2RenderState.h"
#include "GLES2VertexArrays.h"
#include "GlBlendFactors.h"
#include "LowLevelWindow.h"
#include "Preference.h"
#include "RageCompiledGeometryGLES2.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageSurface.h"
#include "RageSurfaceUtils.h"
#include "RageUtil.h"
#include "RageTextureManager.h"
#include "RenderTarget.h"

GLES2RenderState g_GLES2;
std::map<unsigned, RenderTargetInfo *> g_mapRenderTargets;
RageDisplay_GLES2 *g_pGLES2Display = nullptr;

static Preference<bool> g_bGpuSkinning("GpuSkinning", true);

// ---------------------------------------------------------------- pixel formats

namespace
{
struct GLPixFmtInfo
{
	bool supported;
	GLenum internalFormat;
	GLenum format;
	GLenum type;
};

// Formats OpenGL ES 2 cannot take as they are are converted to RGBA8 first.
const GLPixFmtInfo g_GLPixFmtInfo[NUM_RagePixelFormat] = {
	{true, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},                 // RGBA8
	{false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},                // BGRA8
	{true, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},        // RGBA4
	{true, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},      // RGB5A1
	{false, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},     // RGB5
	{true, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},                   // RGB8
	{false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},                // PAL
	{false, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},                  // BGR8
	{false, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},     // A1BGR5
	{false, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},     // X1RGB5
};

PixelFormatDesc g_PixelFormats[NUM_RagePixelFormat];
bool g_bPixelFormatsConverted = false;

uint32_t ByteSwap32(uint32_t v)
{
	return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Byte-typed formats are read from memory byte by byte, so their masks are
// turned from native little-endian integers into memory byte order.
void ConvertPixelFormatsToMemoryOrder()
{
	for (int i = 0; i < NUM_RagePixelFormat; ++i)
	{
		PixelFormatDesc &pf = g_PixelFormats[i];
		pf = GetStandardPixelFormatDesc(static_cast<RagePixelFormat>(i));
		if (g_GLPixFmtInfo[i].type != GL_UNSIGNED_BYTE)
			continue;
		for (uint32_t &mask : pf.masks)
		{
			switch (pf.bpp)
			{
			case 8:
				break;
			case 24:
				mask = ByteSwap32(mask) >> 8;
				break;
			case 32:
				mask = ByteSwap32(mask);
				break;
			default:
				RageException::Throw("Unsupported BPP value: %i", pf.bpp);
			}
		}
	}
}

const PixelFormatDesc &AdjustedDesc(RagePixelFormat pf)
{
	return g_PixelFormats[pf];
}

RageSurface *CreateRGBA8Surface(int width, int height, bool bAlpha)
{
	const PixelFormatDesc &d = AdjustedDesc(RagePixelFormat_RGBA8);
	return CreateSurface(width, height, 32, d.masks[0], d.masks[1], d.masks[2], bAlpha ? d.masks[3] : 0);
}

// The surface as a new RGBA8 surface of the same size.
RageSurface *ConvertToRGBA8(const RageSurface *src)
{
	RageSurface *dst = CreateRGBA8Surface(src->w, src->h, true);
	RageSurfaceUtils::Blit(src, dst);
	return dst;
}

// The surface as it is uploaded: itself when its format is supported, else
// an RGBA8 copy that is freed after the upload.
struct UploadSurface
{
	RageSurface *img = nullptr;
	RagePixelFormat pf = RagePixelFormat_RGBA8;
	bool converted = false;

	UploadSurface(RageDisplay &display, RageSurface *src)
	{
		const RageSurfaceFormat &f = *src->format;
		pf = display.FindPixelFormat(f.BitsPerPixel, f.Mask[0], f.Mask[1], f.Mask[2], f.Mask[3]);
		if (pf != RagePixelFormat_Invalid && g_GLPixFmtInfo[pf].supported)
		{
			img = src;
			return;
		}
		pf = RagePixelFormat_RGBA8;
		if (src->pixels == nullptr)
		{
			img = src;
			return;
		}
		img = ConvertToRGBA8(src);
		converted = true;
	}
	~UploadSurface()
	{
		if (converted)
			delete img;
	}
	UploadSurface(const UploadSurface &) = delete;
	UploadSurface &operator=(const UploadSurface &) = delete;

	const GLPixFmtInfo &Info() const { return g_GLPixFmtInfo[pf]; }
	// Rows as long as the surface's pitch while unpacking.
	void SetRowLength() const { glPixelStorei(GL_UNPACK_ROW_LENGTH, img->pitch / std::max(1, img->format->BytesPerPixel)); }
};

constexpr size_t STAGING_MIN_BYTES = 262144;

// Copies the rows into the next pixel-unpack buffer and uploads from it;
// false (with nothing bound) when the map or unmap failed.
bool StagedUpload(const UploadSurface &s, size_t iBytes, int x, int y, int width, int height)
{
	unsigned &buffer = g_GLES2.pixelUnpackBuffers[g_GLES2.nextPixelUnpack];
	g_GLES2.nextPixelUnpack = (g_GLES2.nextPixelUnpack + 1) % 3;
	if (buffer == 0)
		glGenBuffers(1, &buffer);

	glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
	// Orphaned before the map, so that the copy does not wait for the GPU.
	glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(iBytes), nullptr, GL_STREAM_DRAW);
	void *p = glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY);
	if (p != nullptr)
	{
		memcpy(p, s.img->pixels, iBytes);
		if (glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER) == GL_TRUE)
		{
			s.SetRowLength();
			glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, s.Info().format, s.Info().type, nullptr);
			glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
			glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
			return true;
		}
	}
	glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
	return false;
}

void DeleteRenderTargetObjects(RenderTargetInfo *pTarget)
{
	if (pTarget->depthRenderbuffer != 0)
		glDeleteRenderbuffers(1, &pTarget->depthRenderbuffer);
	glDeleteFramebuffers(1, &pTarget->framebuffer);
	glDeleteTextures(1, &pTarget->texture);
	g_GLES2.textures.erase(pTarget->texture);
	delete pTarget;
}

unsigned DefaultFramebuffer()
{
	return g_GLES2.window != nullptr ? g_GLES2.window->GetDefaultFramebuffer() : 0;
}

void SetDefaultDrawingState()
{
	g_GLES2.draw.Reset();
	g_GLES2.zWrite = false;
	g_GLES2.zTest = false;
}
} // namespace

// ---------------------------------------------------------------- life

RageDisplay_GLES2::RageDisplay_GLES2()
{
	if (LOG != nullptr)
	{
		LOG->LogTrace("RageDisplay_GLES2::RageDisplay_GLES2()");
		LOG->SetKeyedLine("renderer", "%s", "Current renderer: OpenGL ES");
	}
	if (!g_bPixelFormatsConverted)
	{
		ConvertPixelFormatsToMemoryOrder();
		g_bPixelFormatsConverted = true;
	}
	g_pGLES2Display = this;
}

RageDisplay_GLES2::~RageDisplay_GLES2()
{
	if (g_GLES2.window != nullptr)
	{
		for (auto &entry : g_mapRenderTargets)
			DeleteRenderTargetObjects(entry.second);
		g_mapRenderTargets.clear();
		g_GLES2.currentTarget = nullptr;
		g_GLES2.programs.DeletePrograms();
		g_GLES2.indices.DeleteQuadIndices();
	}
	delete g_GLES2.window;
	g_GLES2.window = nullptr;
	g_pGLES2Display = nullptr;
}

const PixelFormatDesc *RageDisplay_GLES2::GetPixelFormatDesc(RagePixelFormat pf) const
{
	ASSERT(pf >= 0 && pf < NUM_RagePixelFormat);
	return &AdjustedDesc(pf);
}

std::string RageDisplay_GLES2::Init(const VideoModeParams &p, bool)
{
	g_GLES2.window = LowLevelWindow::Create();

	bool bIgnore = false;
	const std::string sError = SetVideoMode(p, bIgnore);
	if (!sError.empty())
		return sError;

	g_GLES2.window->LogDebugInformation();
	auto GLString = [](GLenum name) {
		const GLubyte *s = glGetString(name);
		return s != nullptr ? reinterpret_cast<const char *>(s) : "";
	};
	if (LOG != nullptr)
	{
		LOG->LogInfo("GL Vendor: %s", GLString(GL_VENDOR));
		LOG->LogInfo("GL Renderer: %s", GLString(GL_RENDERER));
		LOG->LogInfo("GL Version: %s", GLString(GL_VERSION));
		LOG->LogInfo("GLSL Version: %s", GLString(GL_SHADING_LANGUAGE_VERSION));
		LOG->LogInfo("GL Max texture size: %i", g_GLES2.caps.maxTextureSize);
	}
	return std::string();
}

std::string RageDisplay_GLES2::TryVideoMode(const VideoModeParams &p, bool &bNewDeviceOut)
{
	const std::string sError = g_GLES2.window->TryVideoMode(p, bNewDeviceOut);
	if (!sError.empty())
		return sError;

	glewExperimental = GL_TRUE;
	glewInit();

	if (bNewDeviceOut)
	{
		if (TEXTUREMAN != nullptr)
			TEXTUREMAN->InvalidateAllTextures();
		ForgetContextObjects();
		SetActiveUnit(0);
		ReadCapabilities();
		ChooseStreamingModes();
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
	}

	ResolutionChanged();
	return std::string();
}

// Everything made in the old context is gone with it: names are forgotten,
// not deleted.
void RageDisplay_GLES2::ForgetContextObjects()
{
	for (auto &entry : g_mapRenderTargets)
		delete entry.second;
	g_mapRenderTargets.clear();
	g_GLES2.currentTarget = nullptr;
	g_GLES2.textures.clear();
	g_GLES2.programs.ForgetContext();
	SetDefaultDrawingState();
	g_GLES2.stream.Forget();
	g_GLES2.indices.Forget();
	for (unsigned &b : g_GLES2.pixelUnpackBuffers)
		b = 0;
	g_GLES2.nextPixelUnpack = 0;
	GLES2VertexArrays::Forget();
	// Unknown in a new context: the next switch is made for certain.
	g_GLES2.activeUnit = -1;
}

void RageDisplay_GLES2::ReadCapabilities()
{
	GLES2Capabilities &caps = g_GLES2.caps;
	GLint i = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &i);
	caps.maxTextureSize = i < 1 ? 2048 : i;

	i = 0;
	glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &i);
	caps.gpuSkinning = i > 959;
	g_GLES2.draw.iBoneCount = 0;

	caps.rangedElements = true;
	caps.pixelBuffers = GLEW_VERSION_2_1 || GLEW_ARB_pixel_buffer_object;
	caps.mapBufferRange = GLEW_VERSION_3_0 || GLEW_ARB_map_buffer_range;
}

void RageDisplay_GLES2::ChooseStreamingModes()
{
	const char *sStaging = getenv("QV_GLES2_STAGING");
	g_GLES2.staging = g_GLES2.caps.pixelBuffers && (sStaging == nullptr || strcmp(sStaging, "0") != 0);

	const char *sStream = getenv("QV_GLES2_STREAM");
	const std::string sMode = sStream != nullptr ? sStream : "";
	g_GLES2.streamMode = StreamMode_Refill;
	if (sMode == "ring" && g_GLES2.caps.mapBufferRange)
		g_GLES2.streamMode = StreamMode_Ring;
	else if (sMode == "memory")
		g_GLES2.streamMode = StreamMode_Memory;

	static const char *const sModeNames[] = {"refilled", "ring", "from memory"};
	if (LOG != nullptr)
		LOG->LogInfo("Pixel buffers: %s%s; sprite vertices: %s", g_GLES2.caps.pixelBuffers ? "yes" : "no",
		             g_GLES2.staging ? ", large updates staged in them" : "", sModeNames[g_GLES2.streamMode]);
}

void RageDisplay_GLES2::GetDisplaySpecs(DisplaySpecs &out) const
{
	out.clear();
	if (g_GLES2.window != nullptr)
		g_GLES2.window->GetDisplaySpecs(out);
}

ActualVideoModeParams RageDisplay_GLES2::GetActualVideoModeParams() const
{
	if (g_GLES2.window == nullptr)
		return ActualVideoModeParams();
	return g_GLES2.window->GetActualVideoModeParams();
}

// ---------------------------------------------------------------- frame

void RageDisplay_GLES2::ResolutionChanged()
{
	if (BeginFrame())
		EndFrame();
	RageDisplay::ResolutionChanged();
}

void RageDisplay_GLES2::SetViewportFromWindow()
{
	const RectI r = GetCenteringRect();
	const int iWindowHeight = GetActualVideoModeParams().windowHeight;
	glViewport(r.left, iWindowHeight - r.bottom, r.right - r.left, r.bottom - r.top);
}

bool RageDisplay_GLES2::BeginFrame()
{
	glBindFramebuffer(GL_FRAMEBUFFER, DefaultFramebuffer());
	SetViewportFromWindow();
	glClearColor(0, 0, 0, 1);
	SetZWrite(true);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	RageDisplay::BeginFrame();
	return true;
}

void RageDisplay_GLES2::EndFrame()
{
	FrameLimitBeforeVsync();
	g_GLES2.window->SwapBuffers();
	RecordFrameCounters();
	g_GLES2.window->Update();
	RageDisplay::EndFrame();
}

// ---------------------------------------------------------------- render states

void RageDisplay_GLES2::SetBlendMode(BlendMode mode)
{
	glEnable(GL_BLEND);
	if (mode < 0 || mode >= NUM_BlendMode)
		FAIL_M(FormatString("Invalid BlendMode: %i", static_cast<int>(mode)));
	glBlendEquation(GetGlBlendEquation(mode));
	const GlBlendFactors &f = GetGlBlendFactors(mode);
	glBlendFuncSeparate(f.srcRGB, f.dstRGB, f.srcAlpha, f.dstAlpha);
}

bool RageDisplay_GLES2::IsZTestEnabled() const
{
	return g_GLES2.zTest;
}

bool RageDisplay_GLES2::IsZWriteEnabled() const
{
	return g_GLES2.zWrite;
}

void RageDisplay_GLES2::SetZTestMode(ZTestMode mode)
{
	glEnable(GL_DEPTH_TEST);
	switch (mode)
	{
	case ZTestMode_Off:
		glDepthFunc(GL_ALWAYS);
		g_GLES2.zTest = false;
		break;
	case ZTestMode_WriteOnPass:
		glDepthFunc(GL_LEQUAL);
		g_GLES2.zTest = true;
		break;
	case ZTestMode_WriteOnFail:
		glDepthFunc(GL_GREATER);
		g_GLES2.zTest = true;
		break;
	default:
		FAIL_M(FormatString("Invalid ZTestMode: %i", static_cast<int>(mode)));
	}
}

void RageDisplay_GLES2::SetZWriteInternal(bool b)
{
	g_GLES2.zWrite = b;
	glDepthMask(b ? GL_TRUE : GL_FALSE);
}

void RageDisplay_GLES2::ClearZBufferInternal()
{
	glDepthMask(GL_TRUE);
	glClear(GL_DEPTH_BUFFER_BIT);
	glDepthMask(g_GLES2.zWrite ? GL_TRUE : GL_FALSE);
}

void RageDisplay_GLES2::SetDepthRange(float fNear, float fFar)
{
	glDepthRange(fNear, fFar);
}

void RageDisplay_GLES2::SetCullMode(CullMode mode)
{
	switch (mode)
	{
	case CullMode_Back:
		glEnable(GL_CULL_FACE);
		glCullFace(GL_BACK);
		break;
	case CullMode_Front:
		glEnable(GL_CULL_FACE);
		glCullFace(GL_FRONT);
		break;
	case CullMode_None:
		glDisable(GL_CULL_FACE);
		break;
	default:
		FAIL_M(FormatString("Invalid CullMode: %i", static_cast<int>(mode)));
	}
}

void RageDisplay_GLES2::SetAlphaTest(bool b)
{
	g_GLES2.draw.bAlphaTest = b;
}

void RageDisplay_GLES2::SetLighting(bool b)
{
	g_GLES2.draw.bLighting = b;
}

void RageDisplay_GLES2::SetCelShaded(int stage)
{
	g_GLES2.draw.iCelMode = stage;
}

void RageDisplay_GLES2::SetEffectMode(EffectMode mode)
{
	g_GLES2.draw.effect = mode;
}

void RageDisplay_GLES2::ShaderChanged(RageShader *pShader)
{
	g_GLES2.draw.pShader = pShader;
}

void RageDisplay_GLES2::SetMaterial(const RageColor &emissive, const RageColor &ambient, const RageColor &diffuse,
                                    const RageColor &specular, float shininess)
{
	g_GLES2.draw.SetMaterial(emissive, ambient, diffuse, specular, shininess);
}

void RageDisplay_GLES2::SetLightOff(int index)
{
	g_GLES2.draw.SetLightOff(index);
}

void RageDisplay_GLES2::SetLightDirectional(int index, const RageColor &ambient, const RageColor &diffuse,
                                            const RageColor &specular, const Vector3 &dir)
{
	g_GLES2.draw.SetLightDirectional(index, ambient, diffuse, specular, dir);
}

void RageDisplay_GLES2::SetSphereEnvironmentMapping(TextureUnit unit, bool b)
{
	if (unit < 0 || unit > 1)
		return;
	g_GLES2.draw.units[unit].bSphereMap = b;
}

bool RageDisplay_GLES2::SupportsGpuSkinning() const
{
	return g_GLES2.caps.gpuSkinning && g_bGpuSkinning.Get();
}

void RageDisplay_GLES2::SetBoneMatrices(const Matrix4 *pMatrices, int iCount)
{
	g_GLES2.draw.SetBoneMatrices(pMatrices, iCount, g_GLES2.caps.gpuSkinning);
}

void RageDisplay_GLES2::SetLineWidth(float fWidth)
{
	glLineWidth(fWidth);
}

// ---------------------------------------------------------------- texture units

void RageDisplay_GLES2::SetActiveUnit(int iUnit)
{
	if (g_GLES2.activeUnit == iUnit)
		return;
	glActiveTexture(GL_TEXTURE0 + iUnit);
	g_GLES2.activeUnit = iUnit;
}

void RageDisplay_GLES2::ClearAllTextures()
{
	for (int i = 0; i < 4; ++i)
		SetTexture(i, 0);
	SetActiveUnit(0);
}

void RageDisplay_GLES2::SetTexture(TextureUnit unit, TextureHandle tex)
{
	if (unit < 0 || unit > 1)
		return;
	SetActiveUnit(unit);
	g_GLES2.draw.units[unit].texture = tex;
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex));
}

void RageDisplay_GLES2::SetTextureMode(TextureUnit unit, TextureMode mode)
{
	if (unit < 0 || unit > 1)
		return;
	g_GLES2.draw.units[unit].mode = mode;
}

void RageDisplay_GLES2::SetTextureWrapping(TextureUnit unit, bool bWrap)
{
	if (unit < 0 || unit > 1 || g_GLES2.draw.units[unit].texture == 0)
		return;
	SetActiveUnit(unit);
	const GLint mode = bWrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

int RageDisplay_GLES2::GetMaxTextureSize() const
{
	return g_GLES2.caps.maxTextureSize;
}

void RageDisplay_GLES2::SetTextureFiltering(TextureUnit unit, bool bLinear)
{
	if (unit < 0 || unit > 1 || g_GLES2.draw.units[unit].texture == 0)
		return;
	SetActiveUnit(unit);
	if (!bLinear)
	{
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		return;
	}
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	GLint min = GL_LINEAR;
	const auto it = g_GLES2.textures.find(static_cast<unsigned>(g_GLES2.draw.units[unit].texture));
	if (it != g_GLES2.textures.end() && it->second.mipmaps)
		min = GetActualVideoModeParams().trilinearFiltering ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

// ---------------------------------------------------------------- textures

bool RageDisplay_GLES2::SupportsTextureFormat(RagePixelFormat pf, bool)
{
	return pf >= 0 && pf < NUM_RagePixelFormat && g_GLPixFmtInfo[pf].supported;
}

TextureHandle RageDisplay_GLES2::CreateTexture(RagePixelFormat pixfmt, RageSurface *img, bool bGenerateMipMaps)
{
	ASSERT(pixfmt < NUM_RagePixelFormat);
	CountTextureUpload();
	BeginUploadTiming();

	const UploadSurface s(*this, img);
	SetActiveUnit(0);
	GLuint tex = 0;
	glGenTextures(1, &tex);
	ASSERT(tex != 0);
	glBindTexture(GL_TEXTURE_2D, tex);
	g_GLES2.draw.units[0].texture = tex;

	TextureInfo &info = g_GLES2.textures[tex];
	info.width = NextPowerOfTwo(img->w);
	info.height = NextPowerOfTwo(img->h);
	info.mipmaps = bGenerateMipMaps;

	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, bGenerateMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);

	const GLPixFmtInfo &fmt = s.Info();
	glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fmt.internalFormat), info.width, info.height, 0, fmt.format,
	             fmt.type, nullptr);
	if (s.img->pixels != nullptr)
	{
		s.SetRowLength();
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s.img->w, s.img->h, fmt.format, fmt.type, s.img->pixels);
		glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
	}
	if (bGenerateMipMaps)
		glGenerateMipmap(GL_TEXTURE_2D);

	EndUploadTiming();
	return tex;
}

void RageDisplay_GLES2::UpdateTexture(TextureHandle tex, RageSurface *img, int x, int y, int width, int height)
{
	CountTextureUpload();
	BeginUploadTiming();
	SetActiveUnit(0);
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex));
	g_GLES2.draw.units[0].texture = tex;

	const UploadSurface s(*this, img);
	// The rectangle's pixels come from the surface's first rows: more than
	// the surface holds would be read past its memory.
	if (width > img->w || height > img->h)
	{
		if (LOG != nullptr)
			LOG->LogWarning("UpdateTexture: a %ix%i update from a %ix%i surface is cut to the surface", width, height,
			                img->w, img->h);
		width = std::min(width, img->w);
		height = std::min(height, img->h);
	}
	bool bDone = false;
	if (g_GLES2.staging && s.img->pixels != nullptr)
	{
		const size_t iBytes = static_cast<size_t>(s.img->pitch) * std::min(s.img->h, height);
		if (iBytes >= STAGING_MIN_BYTES)
			bDone = StagedUpload(s, iBytes, x, y, width, height);
	}
	if (!bDone && s.img->pixels != nullptr)
	{
		s.SetRowLength();
		glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, s.Info().format, s.Info().type, s.img->pixels);
		glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
	}
	EndUploadTiming();
}

void RageDisplay_GLES2::DeleteTexture(TextureHandle tex)
{
	if (tex == 0)
		return;
	const auto name = static_cast<unsigned>(tex);

	const auto it = g_mapRenderTargets.find(name);
	if (it != g_mapRenderTargets.end())
	{
		ASSERT_M(it->second != g_GLES2.currentTarget, "a render target is deleted while it is drawn into");
		DeleteRenderTargetObjects(it->second);
		g_mapRenderTargets.erase(it);
		return;
	}

	for (GLES2TextureUnitState &unit : g_GLES2.draw.units)
	{
		if (unit.texture == tex)
			unit.texture = 0;
	}
	g_GLES2.textures.erase(name);
	glDeleteTextures(1, &name);
}

// ---------------------------------------------------------------- render targets

TextureHandle RageDisplay_GLES2::CreateRenderTarget(const RenderTargetOptions &param, int &iTextureWidthOut,
                                                    int &iTextureHeightOut)
{
	auto *pTarget = new RenderTargetInfo;
	pTarget->width = param.targetWidth;
	pTarget->height = param.targetHeight;
	pTarget->withDepth = param.depthBuffer;
	pTarget->withAlpha = param.alphaChannel;
	pTarget->isFloat = param.floatColor;
	iTextureWidthOut = param.targetWidth;
	iTextureHeightOut = param.targetHeight;

	SetActiveUnit(0);
	glGenTextures(1, &pTarget->texture);
	glBindTexture(GL_TEXTURE_2D, pTarget->texture);
	const GLint internalFormat = pTarget->withAlpha ? GL_RGBA8 : GL_RGB8;
	const GLenum format = pTarget->withAlpha ? GL_RGBA : GL_RGB;
	glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, pTarget->width, pTarget->height, 0, format, GL_UNSIGNED_BYTE,
	             nullptr);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	g_GLES2.textures[pTarget->texture] = TextureInfo{pTarget->width, pTarget->height, false};
	g_GLES2.draw.units[0].texture = pTarget->texture;

	glGenFramebuffers(1, &pTarget->framebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, pTarget->framebuffer);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pTarget->texture, 0);
	if (pTarget->withDepth)
	{
		glGenRenderbuffers(1, &pTarget->depthRenderbuffer);
		glBindRenderbuffer(GL_RENDERBUFFER, pTarget->depthRenderbuffer);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pTarget->width, pTarget->height);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pTarget->depthRenderbuffer);
	}
	const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
	if (status != GL_FRAMEBUFFER_COMPLETE && LOG != nullptr)
		LOG->LogWarning("Render target framebuffer incomplete: 0x%x", status);
	glBindFramebuffer(GL_FRAMEBUFFER, DefaultFramebuffer());

	const unsigned iTexture = pTarget->texture;
	ASSERT(g_mapRenderTargets.find(iTexture) == g_mapRenderTargets.end());
	g_mapRenderTargets[iTexture] = pTarget;
	return iTexture;
}

TextureHandle RageDisplay_GLES2::GetRenderTarget()
{
	return g_GLES2.currentTarget != nullptr ? g_GLES2.currentTarget->texture : 0;
}

void RageDisplay_GLES2::SetRenderTarget(TextureHandle tex, bool bPreserveTexture)
{
	ResetDepthLayers();

	if (tex == 0)
	{
		g_GLES2.draw.bFlipVertically = false;
		glFrontFace(GL_CCW);
		CameraPopMatrix();
		if (g_GLES2.currentTarget != nullptr)
		{
			glBindFramebuffer(GL_FRAMEBUFFER, DefaultFramebuffer());
			SetViewportFromWindow();
		}
		g_GLES2.currentTarget = nullptr;
		return;
	}

	if (g_GLES2.currentTarget != nullptr)
		SetRenderTarget(0, true);

	const auto it = g_mapRenderTargets.find(static_cast<unsigned>(tex));
	ASSERT(it != g_mapRenderTargets.end());
	RenderTargetInfo *pTarget = it->second;

	glBindFramebuffer(GL_FRAMEBUFFER, pTarget->framebuffer);
	g_GLES2.currentTarget = pTarget;
	glViewport(0, 0, pTarget->width, pTarget->height);
	// Rows of a texture run bottom-up: the projection flips, and with it the
	// winding of front faces.
	g_GLES2.draw.bFlipVertically = true;
	glFrontFace(GL_CW);

	CameraPushMatrix();
	SetDefaultRenderStates();
	glClearColor(0, 0, 0, 0);
	SetZWrite(true);
	if (!bPreserveTexture)
		glClear(GL_COLOR_BUFFER_BIT | (pTarget->withDepth ? GL_DEPTH_BUFFER_BIT : 0));
}

// ---------------------------------------------------------------- read-back

RageSurface *RageDisplay_GLES2::CreateScreenshot()
{
	const ActualVideoModeParams p = GetActualVideoModeParams();
	const int w = p.windowWidth, h = p.windowHeight;
	RageSurface *image = CreateRGBA8Surface(w, h, false);
	glBindFramebuffer(GL_FRAMEBUFFER, DefaultFramebuffer());
	glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels);
	RageSurfaceUtils::FlipVertically(image);
	return image;
}

RageSurface *RageDisplay_GLES2::GetTextureSurface(TextureHandle tex)
{
	if (tex == 0)
		return nullptr;
	const auto it = g_GLES2.textures.find(static_cast<unsigned>(tex));
	if (it == g_GLES2.textures.end())
		return nullptr;
	const TextureInfo info = it->second;

	GLuint fbo = 0;
	glGenFramebuffers(1, &fbo);
	glBindFramebuffer(GL_FRAMEBUFFER, fbo);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(tex), 0);

	RageSurface *image = CreateRGBA8Surface(info.width, info.height, true);
	glReadPixels(0, 0, info.width, info.height, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels);

	glBindFramebuffer(GL_FRAMEBUFFER,
	                  g_GLES2.currentTarget != nullptr ? g_GLES2.currentTarget->framebuffer : DefaultFramebuffer());
	glDeleteFramebuffers(1, &fbo);
	return image;
}

// ---------------------------------------------------------------- drawing

void RageDisplay_GLES2::PrepareDraw(bool bVertexColors, bool bTexMatrixScale, bool bSkinned)
{
	GLES2DrawState &d = g_GLES2.draw;
	const auto it = g_GLES2.textures.find(static_cast<unsigned>(d.units[0].texture));
	d.fTexture0Width = it != g_GLES2.textures.end() ? static_cast<float>(it->second.width) : 1.0f;
	d.bFlipVertically = g_GLES2.currentTarget != nullptr;
	g_GLES2.programs.PrepareDraw(d, *this, bVertexColors, bTexMatrixScale, bSkinned);
}

void RageDisplay_GLES2::StreamVertices(const SpriteVertex *pVerts, int iNumVerts)
{
	const size_t iBytes = sizeof(SpriteVertex) * static_cast<size_t>(iNumVerts);
	const auto base = reinterpret_cast<uintptr_t>(g_GLES2.stream.Stream(pVerts, iBytes, g_GLES2.streamMode));
	auto At = [base](size_t offset) { return reinterpret_cast<const void *>(base + offset); };

	using namespace GLES2VertexArrays;
	for (int i : {Position, Normal, Color, TexCoord})
		Enable(i);
	constexpr GLsizei stride = sizeof(SpriteVertex);
	glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(SpriteVertex, p)));
	glVertexAttribPointer(Normal, 3, GL_FLOAT, GL_FALSE, stride, At(offsetof(SpriteVertex, n)));
	glVertexAttribPointer(Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, At(offsetof(SpriteVertex, c)));
	glVertexAttribPointer(TexCoord, 2, GL_FLOAT, GL_FALSE, stride, At(offsetof(SpriteVertex, t)));
	Disable(TexMatrixScale);

	if (g_GLES2.streamMode != StreamMode_Memory)
		glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RageDisplay_GLES2::DrawQuadsInternal(const SpriteVertex v[], int iNumVerts)
{
	PrepareDraw(true, false, false);
	g_GLES2.indices.BindQuadIndices();
	constexpr int CHUNK = GLES2IndexBuffers::QUAD_CHUNK_VERTICES;
	for (int iStart = 0; iNumVerts > 3 && iStart < iNumVerts; iStart += CHUNK)
	{
		const int iChunk = std::min(CHUNK, iNumVerts - iStart);
		StreamVertices(v + iStart, iChunk);
		const GLsizei iIndices = iChunk / 4 * 6;
		if (g_GLES2.caps.rangedElements)
			glDrawRangeElements(GL_TRIANGLES, 0, iChunk - 1, iIndices, GL_UNSIGNED_SHORT, nullptr);
		else
			glDrawElements(GL_TRIANGLES, iIndices, GL_UNSIGNED_SHORT, nullptr);
	}
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void RageDisplay_GLES2::DrawQuadStripInternal(const SpriteVertex v[], int iNumVerts)
{
	// A quad strip's vertex order is a triangle strip's.
	DrawStripInternal(v, iNumVerts);
}

void RageDisplay_GLES2::DrawStripInternal(const SpriteVertex v[], int iNumVerts)
{
	PrepareDraw(true, false, false);
	StreamVertices(v, iNumVerts);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, iNumVerts);
}

void RageDisplay_GLES2::DrawFanInternal(const SpriteVertex v[], int iNumVerts)
{
	PrepareDraw(true, false, false);
	StreamVertices(v, iNumVerts);
	glDrawArrays(GL_TRIANGLE_FAN, 0, iNumVerts);
}

void RageDisplay_GLES2::DrawTrianglesInternal(const SpriteVertex v[], int iNumVerts)
{
	PrepareDraw(true, false, false);
	StreamVertices(v, iNumVerts);
	glDrawArrays(GL_TRIANGLES, 0, iNumVerts);
}

void RageDisplay_GLES2::DrawSymmetricQuadStripInternal(const SpriteVertex v[], int iNumVerts)
{
	PrepareDraw(true, false, false);
	const int iGroups = std::max(0, (iNumVerts - 3) / 3);
	const int iIndices = 12 * iGroups;
	GLES2IndexBuffers::GrowStripIndices(iGroups);
	StreamVertices(v, iNumVerts);
	if (iIndices == 0)
		return;
	if (g_GLES2.streamMode == StreamMode_Memory)
	{
		glDrawElements(GL_TRIANGLES, iIndices, GL_UNSIGNED_SHORT, GLES2IndexBuffers::GetStripIndices().data());
		return;
	}
	g_GLES2.indices.UploadStripIndices(iIndices);
	glDrawElements(GL_TRIANGLES, iIndices, GL_UNSIGNED_SHORT, nullptr);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

RageCompiledGeometry *RageDisplay_GLES2::CreateCompiledGeometry()
{
	return new RageCompiledGeometryGLES2;
}

void RageDisplay_GLES2::DeleteCompiledGeometry(RageCompiledGeometry *p)
{
	delete p;
}

void RageDisplay_GLES2::DrawCompiledGeometryInternal(const RageCompiledGeometry *p, int iMeshIndex)
{
	p->Draw(iMeshIndex);
}
