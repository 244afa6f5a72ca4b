#include "RageDisplay_Legacy.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "FullscreenTexture.h"
#include "GlBlendFactors.h"
#include "GlErrors.h"
#include "GlExtensionList.h"
#include "InvalidateObject.h"
#include "LocalizedString.h"
#include "LowLevelWindow.h"
#include "OpenGLRenderTargets.h"
#include "OpenGLShaders.h"
#include "RageCompiledGeometry.h"
#include "RageCompiledGeometryHWOGL.h"
#include "RageCompiledGeometrySWOGL.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageMath.h"
#include "RageSurface.h"
#include "RageSurfaceUtils.h"
#include "RageTextureLock_OGL.h"
#include "RageTextureRenderTarget.h"
#include "RageTextureManager.h"
#include "RageUtil.h"

// The renderer's state lives at file level: one window, one set of driver
// capabilities per process.
namespace
{
	LowLevelWindow *g_window = nullptr;

	int g_textureUnitCount = 1;
	int g_gluVersionTenths = 0;
	bool g_colorIndexTableUsable = true;
	bool g_reversed1555Usable = true;
	float g_lineWidthRange[2] = {1, 1};
	float g_pointSizeRange[2] = {1, 1};

	// The GL internal format of a texture, and the format and type of pixel
	// data, of each RagePixelFormat.
	struct GlPixelFormat
	{
		GLenum internalfmt;
		GLenum format;
		GLenum type;
	};
	const GlPixelFormat g_glPixelFormats[NUM_RagePixelFormat] = {
		{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
		{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
		{GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
		{GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
		{GL_RGB5, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
		{GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
		{GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX, GL_UNSIGNED_BYTE},
		{GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE},
		{GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
		{GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
	};

	uint32_t ByteSwap32(uint32_t v)
	{
		return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
	}

	// The masks of byte-ordered formats, read as little-endian integers: each
	// byte keeps its place in memory.
	void ConvertMasksToHostOrder(PixelFormatDesc table[NUM_RagePixelFormat])
	{
		for (int i = 0; i < NUM_RagePixelFormat; ++i)
		{
			if (g_glPixelFormats[i].type != GL_UNSIGNED_BYTE)
				continue;
			PixelFormatDesc &pf = table[i];
			switch (pf.bpp)
			{
			case 8:
				break;
			case 24:
				for (uint32_t &m : pf.masks)
					m = ByteSwap32(m) >> 8;
				break;
			case 32:
				for (uint32_t &m : pf.masks)
					m = ByteSwap32(m);
				break;
			default:
				FAIL_M(FormatString("Unsupported BPP value: %i", pf.bpp));
			}
		}
	}

	PixelFormatDesc g_pixelFormatDescs[NUM_RagePixelFormat];

	const LocalizedString &OBTAIN_AN_UPDATED_VIDEO_DRIVER()
	{
		static const LocalizedString s("RageDisplay_Legacy", "Obtain an updated driver from your video card manufacturer.");
		return s;
	}

	Matrix4 Mul(const Matrix4 &first, const Matrix4 &second)
	{
		Matrix4 out;
		MultiplyMatrix4(out, second, first);
		return out;
	}

	// The largest row alignment GL accepts for rows `pitch` bytes apart.
	GLint RowAlignment(int pitch)
	{
		for (GLint a : {8, 4, 2})
			if (pitch % a == 0)
				return a;
		return 1;
	}

	// Rows of a surface are packed with its pitch, which need not be a
	// multiple of 4 bytes (odd widths of 16- and 24-bit surfaces).
	void SetUnpackRows(const RageSurface *img)
	{
		glPixelStorei(GL_UNPACK_ROW_LENGTH, img->pitch / img->format->BytesPerPixel);
		glPixelStorei(GL_UNPACK_ALIGNMENT, RowAlignment(img->pitch));
	}

	void ResetUnpackRows()
	{
		glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	}
}

// ---------------------------------------------------------------- capability probes

namespace
{
	// The reason paletted textures can't be used, or empty when they can.
	std::string ProbePalettedTextures()
	{
		if (!GLEW_EXT_paletted_texture || glColorTableEXT == nullptr || glGetColorTableParameterivEXT == nullptr)
			return "GL_EXT_paletted_texture missing";

		ClearGlErrors();
		glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 16, 16, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, nullptr);
		GLenum err = glGetError();
		if (err != GL_NO_ERROR)
			return FormatString("glTexImage2D failed (%s)", GlEnumName(err).c_str());

		GLint iFormat = 0;
		glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &iFormat);
		err = glGetError();
		if (err != GL_NO_ERROR)
			return FormatString("glGetTexLevelParameteriv(GL_TEXTURE_INTERNAL_FORMAT) failed (%s)", GlEnumName(err).c_str());
		if (iFormat != GL_COLOR_INDEX8_EXT)
			return FormatString("Expected format %s, got %s instead", GlEnumName(GL_COLOR_INDEX8_EXT).c_str(),
			                    GlEnumName(iFormat).c_str());

		GLubyte palette[256 * 4] = {};
		glColorTableEXT(GL_PROXY_TEXTURE_2D, GL_RGBA8, 256, GL_RGBA, GL_UNSIGNED_BYTE, palette);
		err = glGetError();
		if (err != GL_NO_ERROR)
			return FormatString("glColorTableEXT failed (%s)", GlEnumName(err).c_str());

		GLint iSize = 0;
		glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_INDEX_SIZE_EXT, &iSize);
		err = glGetError();
		if (err != GL_NO_ERROR)
			return FormatString("glGetTexLevelParameteriv(GL_TEXTURE_INDEX_SIZE_EXT) failed (%s)", GlEnumName(err).c_str());
		if (iSize != 8)
			return FormatString("Expected %i-bit palette, got a %i-bit one instead", 8, iSize);

		GLint iRealWidth = 0;
		glGetColorTableParameterivEXT(GL_PROXY_TEXTURE_2D, GL_COLOR_TABLE_WIDTH, &iRealWidth);
		err = glGetError();
		if (err != GL_NO_ERROR)
			return FormatString("glGetColorTableParameterivEXT(GL_COLOR_TABLE_WIDTH) failed (%s)", GlEnumName(err).c_str());
		if (iRealWidth != 256)
			return FormatString("GL_COLOR_TABLE_WIDTH returned %i instead of %i", iRealWidth, 256);

		GLint iRealFormat = 0;
		glGetColorTableParameterivEXT(GL_PROXY_TEXTURE_2D, GL_COLOR_TABLE_FORMAT, &iRealFormat);
		err = glGetError();
		if (err != GL_NO_ERROR)
			return FormatString("glGetColorTableParameterivEXT(GL_COLOR_TABLE_FORMAT) failed (%s)", GlEnumName(err).c_str());
		if (iRealFormat != GL_RGBA8)
			return FormatString("GL_COLOR_TABLE_FORMAT returned %s instead of GL_RGBA8", GlEnumName(iRealFormat).c_str());
		return std::string();
	}

	void CheckPalettedTextures()
	{
		const std::string sError = ProbePalettedTextures();
		if (sError.empty())
			return;
		// PAL textures are unsupported from here on.
		glColorTableEXT = nullptr;
		glGetColorTableParameterivEXT = nullptr;
		if (LOG != nullptr)
			LOG->LogInfo("Paletted textures disabled: %s.", sError.c_str());
	}

	void CheckReversed1555()
	{
		ClearGlErrors();
		glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, nullptr);
		const GLenum err = glGetError();
		g_reversed1555Usable = err == GL_NO_ERROR;
		if (!g_reversed1555Usable && LOG != nullptr)
			LOG->LogInfo("GL_UNSIGNED_SHORT_1_5_5_5_REV failed (%s), disabled", GlEnumName(err).c_str());
	}

	// Runs after every successful mode set: the context may be new.
	void ProbeGlExtensions()
	{
		const char *szGluVersion = reinterpret_cast<const char *>(gluGetString(GLU_VERSION));
		g_gluVersionTenths = static_cast<int>(std::lround(ParseFloat(szGluVersion != nullptr ? szGluVersion : "0") * 10));

		glewInit();

		g_textureUnitCount = 1;
		if (GLEW_ARB_multitexture)
			glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &g_textureUnitCount);

		CheckPalettedTextures();
		CheckReversed1555();

		GLint iMaxTableSize = 0;
		glGetIntegerv(GL_MAX_PIXEL_MAP_TABLE, &iMaxTableSize);
		g_colorIndexTableUsable = iMaxTableSize >= 256;
		if (!g_colorIndexTableUsable && LOG != nullptr)
			LOG->LogInfo("GL_MAX_PIXEL_MAP_TABLE is only %d", iMaxTableSize);
	}

	// With multitexturing, makes the unit active; false for a unit the
	// driver doesn't have (or any unit but 0 without multitexturing).
	bool SelectTextureUnit(TextureUnit unit)
	{
		if (!GLEW_ARB_multitexture)
			return unit == 0;
		if (unit < 0 || unit >= g_textureUnitCount)
			return false;
		glActiveTextureARB(GL_TEXTURE0_ARB + unit);
		return true;
	}

	bool Reversed1555Usable()
	{
		return GLEW_EXT_bgra && g_reversed1555Usable;
	}
}

// ---------------------------------------------------------------- construction

RageDisplay_Legacy::RageDisplay_Legacy()
{
	if (LOG != nullptr)
	{
		LOG->LogTrace("RageDisplay_Legacy::RageDisplay_Legacy()");
		LOG->SetKeyedLine("renderer", "Current renderer: OpenGL");
	}

	static bool bInitialized = false;
	if (!bInitialized)
	{
		bInitialized = true;
		for (int i = 0; i < NUM_RagePixelFormat; ++i)
			g_pixelFormatDescs[i] = GetStandardPixelFormatDesc(static_cast<RagePixelFormat>(i));
		ConvertMasksToHostOrder(g_pixelFormatDescs);
	}

	g_window = nullptr;
	m_fullscreenTexture = nullptr;
}

RageDisplay_Legacy::~RageDisplay_Legacy()
{
	delete m_fullscreenTexture;
	delete g_window;
	g_window = nullptr;
}

std::string RageDisplay_Legacy::Init(const VideoModeParams &p, bool bAllowUnacceleratedRenderer)
{
	g_window = LowLevelWindow::Create();

	bool bIgnore = false;
	const std::string sError = SetVideoMode(p, bIgnore);
	if (!sError.empty())
		return sError;

	g_window->LogDebugInformation();

	if (LOG != nullptr)
	{
		LOG->LogInfo("OGL Vendor: %s", reinterpret_cast<const char *>(glGetString(GL_VENDOR)));
		LOG->LogInfo("OGL Renderer: %s", reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
		LOG->LogInfo("OGL Version: %s", reinterpret_cast<const char *>(glGetString(GL_VERSION)));
		LOG->LogInfo("OGL Max texture size: %i", GetMaxTextureSize());
		LOG->LogInfo("OGL Texture units: %i", g_textureUnitCount);
		LOG->LogInfo("OGL Extensions:");
		const char *szExtensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
		for (const std::string &sLine : FormatExtensionList(szExtensions != nullptr ? szExtensions : ""))
			LOG->LogInfo("%s", sLine.c_str());
	}

	std::string sSoftware;
	if (g_window->IsSoftwareRenderer(sSoftware))
	{
		if (!bAllowUnacceleratedRenderer)
			return sSoftware + "  " + OBTAIN_AN_UPDATED_VIDEO_DRIVER().GetValue() + "\n\n";
		if (LOG != nullptr)
			LOG->LogWarning("Low-performance OpenGL renderer: %s", sSoftware.c_str());
	}

	glGetFloatv(GL_LINE_WIDTH_RANGE, g_lineWidthRange);
	glGetFloatv(GL_POINT_SIZE_RANGE, g_pointSizeRange);
	return std::string();
}

void RageDisplay_Legacy::GetDisplaySpecs(DisplaySpecs &out) const
{
	out.clear();
	if (g_window != nullptr)
		g_window->GetDisplaySpecs(out);
}

std::string RageDisplay_Legacy::TryVideoMode(const VideoModeParams &p, bool &bNewDeviceOut)
{
	const std::string sError = g_window->TryVideoMode(p, bNewDeviceOut);
	if (!sError.empty())
		return sError;

	ProbeGlExtensions();

	if (bNewDeviceOut)
	{
		// Every GL name of the old context is gone.
		if (m_fullscreenTexture != nullptr)
		{
			// Its target goes with the others below.
			m_fullscreenTexture->Invalidate();
			delete m_fullscreenTexture;
			m_fullscreenTexture = nullptr;
		}
		if (TEXTUREMAN != nullptr)
			TEXTUREMAN->InvalidateAllTextures();
		DeleteAllGLRenderTargets();
		InvalidateObject::InvalidateAll();
		InitShaders();
	}

	ResolutionChanged();
	return std::string();
}

void RageDisplay_Legacy::ResolutionChanged()
{
	// Present one empty frame in the new size.
	if (BeginFrame())
		EndFrame();

	RageDisplay::ResolutionChanged();

	// Made again at the next frame, in the new size.
	delete m_fullscreenTexture;
	m_fullscreenTexture = nullptr;
}

// ---------------------------------------------------------------- frame

void RageDisplay_Legacy::ApplyWindowViewport()
{
	const RectI r = GetCenteringRect();
	const int iWindowHeight = GetActualVideoModeParams().windowHeight;
	glViewport(r.left, iWindowHeight - r.bottom, r.right - r.left, r.bottom - r.top);
}

bool RageDisplay_Legacy::PrepareFullscreenTexture()
{
	const ActualVideoModeParams p = GetActualVideoModeParams();
	if (!p.offscreenRendering || TEXTUREMAN == nullptr)
		return false;
	// The renderer owns the texture: the texture manager keeps no registry of
	// custom textures to share it through.
	if (m_fullscreenTexture == nullptr)
		m_fullscreenTexture = CreateFullscreenTexture(p.width, p.height);
	return true;
}

bool RageDisplay_Legacy::BeginFrame()
{
	ApplyWindowViewport();
	glClearColor(0, 0, 0, 0);
	SetZWrite(true);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

	const bool bOk = RageDisplay::BeginFrame();
	if (bOk && PrepareFullscreenTexture())
		m_fullscreenTexture->BeginRenderingTo(false);
	return bOk;
}

void RageDisplay_Legacy::EndFrame()
{
	if (PrepareFullscreenTexture())
	{
		// The frame, drawn at render size, scaled into the window viewport.
		m_fullscreenTexture->FinishRenderingTo();
		DrawFullscreenTexture(*this, *m_fullscreenTexture, GetActualVideoModeParams().width,
		                      GetActualVideoModeParams().height);
	}

	FrameLimitBeforeVsync();
	g_window->SwapBuffers();
	RecordFrameCounters();
	// Wait for the GPU to finish the frame, so frame timing sees its real cost.
	glFinish();
	g_window->Update();
	RageDisplay::EndFrame();
}

ActualVideoModeParams RageDisplay_Legacy::GetActualVideoModeParams() const
{
	if (g_window == nullptr)
		return ActualVideoModeParams();
	return g_window->GetActualVideoModeParams();
}

bool RageDisplay_Legacy::SupportsThreadedRendering()
{
	return g_window != nullptr && g_window->SupportsThreadedRendering();
}

void RageDisplay_Legacy::BeginConcurrentMainThread()
{
	g_window->BeginConcurrentMainThread();
}

void RageDisplay_Legacy::EndConcurrentMainThread()
{
	g_window->EndConcurrentMainThread();
}

void RageDisplay_Legacy::BeginConcurrentRendering()
{
	g_window->BeginConcurrentRendering();
	RageDisplay::BeginConcurrentRendering();
}

void RageDisplay_Legacy::EndConcurrentRendering()
{
	g_window->EndConcurrentRendering();
}

bool RageDisplay_Legacy::SupportsRenderToTexture() const
{
	if (GLEW_EXT_framebuffer_object)
		return true;
	return g_window != nullptr && g_window->SupportsRenderToTexture();
}

bool RageDisplay_Legacy::SupportsFullscreenBorderlessWindow() const
{
	return g_window != nullptr && g_window->SupportsFullscreenBorderlessWindow() && SupportsRenderToTexture();
}

// ---------------------------------------------------------------- pixel formats

const PixelFormatDesc *RageDisplay_Legacy::GetPixelFormatDesc(RagePixelFormat pf) const
{
	ASSERT(pf < NUM_RagePixelFormat);
	return &g_pixelFormatDescs[pf];
}

bool RageDisplay_Legacy::SupportsTextureFormat(RagePixelFormat pf, bool bRealtime)
{
	ASSERT(pf < NUM_RagePixelFormat);
	const GlPixelFormat &gl = g_glPixelFormats[pf];
	if (bRealtime && gl.type == GL_UNSIGNED_SHORT_1_5_5_5_REV && !Reversed1555Usable())
		return false;

	switch (gl.format)
	{
	case GL_COLOR_INDEX:
		return glColorTableEXT != nullptr && glGetColorTableParameterivEXT != nullptr;
	case GL_BGR:
	case GL_BGRA:
		return GLEW_EXT_bgra;
	default:
		return true;
	}
}

namespace
{
	// The format `img` is uploaded in. A surface the driver can't take as it
	// is gets converted to RGBA8: `img` then points at the new surface and
	// bFreeImageOut tells the caller to delete it.
	RagePixelFormat ChooseUploadFormat(RageDisplay &display, RageSurface *&img, bool &bFreeImageOut, bool bPalettedTexture)
	{
		const RageSurfaceFormat &fmt = *img->format;
		const RagePixelFormat pf = display.FindPixelFormat(fmt.BitsPerPixel, fmt.Mask[0], fmt.Mask[1], fmt.Mask[2], fmt.Mask[3]);

		bool bUsable = pf != RagePixelFormat_Invalid;
		if (bUsable && g_glPixelFormats[pf].type == GL_UNSIGNED_SHORT_1_5_5_5_REV && !Reversed1555Usable())
			bUsable = false;
		if (bUsable && !bPalettedTexture && fmt.BytesPerPixel == 1 && !g_colorIndexTableUsable)
			bUsable = false;

		if (bUsable)
		{
			bFreeImageOut = false;
			return pf;
		}

		const PixelFormatDesc *pfd = display.GetPixelFormatDesc(RagePixelFormat_RGBA8);
		RageSurface *converted = CreateSurface(img->w, img->h, pfd->bpp, pfd->masks[0], pfd->masks[1], pfd->masks[2], pfd->masks[3]);
		RageSurfaceUtils::Blit(img, converted);
		img = converted;
		bFreeImageOut = true;
		return RagePixelFormat_RGBA8;
	}

	// Colour-index data expanded through pixel maps, or pixel mapping off.
	void LoadPaletteIntoPixelMap(GLenum imageFormat, GLint internalFormat, const RageSurfacePalette *palette)
	{
		if (imageFormat != GL_COLOR_INDEX || internalFormat == GL_COLOR_INDEX8_EXT || palette == nullptr)
		{
			glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
			return;
		}

		GLushort buf[4][256] = {};
		for (int i = 0; i < std::min(palette->ncolors, 256); ++i)
		{
			buf[0][i] = static_cast<GLushort>(palette->colors[i].r * 257);
			buf[1][i] = static_cast<GLushort>(palette->colors[i].g * 257);
			buf[2][i] = static_cast<GLushort>(palette->colors[i].b * 257);
			buf[3][i] = static_cast<GLushort>(palette->colors[i].a * 257);
		}
		ClearGlErrors();
		glPixelMapusv(GL_PIXEL_MAP_I_TO_R, 256, buf[0]);
		glPixelMapusv(GL_PIXEL_MAP_I_TO_G, 256, buf[1]);
		glPixelMapusv(GL_PIXEL_MAP_I_TO_B, 256, buf[2]);
		glPixelMapusv(GL_PIXEL_MAP_I_TO_A, 256, buf[3]);
		glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
		AssertNoGlError();
	}
}

// ---------------------------------------------------------------- textures

TextureHandle RageDisplay_Legacy::CreateTexture(RagePixelFormat pixfmt, RageSurface *img, bool bGenerateMipMaps)
{
	ASSERT(pixfmt < NUM_RagePixelFormat);
	CountTextureUpload();
	BeginUploadTiming();

	bool bFreeImg = false;
	const RagePixelFormat SurfacePixFmt = ChooseUploadFormat(*this, img, bFreeImg, pixfmt == RagePixelFormat_PAL);
	ASSERT(SurfacePixFmt != RagePixelFormat_Invalid);

	const GLenum glImageFormat = g_glPixelFormats[SurfacePixFmt].format;
	const GLenum glImageType = g_glPixelFormats[SurfacePixFmt].type;
	const GLenum glTexFormat = g_glPixelFormats[pixfmt].internalfmt;

	LoadPaletteIntoPixelMap(glImageFormat, glTexFormat, img->format->palette);

	if (bGenerateMipMaps && g_gluVersionTenths <= 12 && pixfmt != RagePixelFormat_RGBA8 &&
	    pixfmt != RagePixelFormat_RGB8 && pixfmt != RagePixelFormat_PAL && pixfmt != RagePixelFormat_BGR8)
	{
		if (LOG != nullptr)
			LOG->LogTrace("Can't generate mipmaps for type %s because GLU version %.1f is too old.",
			              GlEnumName(glImageType).c_str(), g_gluVersionTenths / 10.f);
		bGenerateMipMaps = false;
	}

	if (GLEW_ARB_multitexture)
		glActiveTextureARB(GL_TEXTURE0_ARB);

	GLuint iTexHandle = 0;
	glGenTextures(1, &iTexHandle);
	ASSERT(iTexHandle != 0);
	glBindTexture(GL_TEXTURE_2D, iTexHandle);

	if (GetActualVideoModeParams().anisotropicFiltering && GLEW_EXT_texture_filter_anisotropic)
	{
		GLfloat fLargestSupportedAnisotropy = 1;
		glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &fLargestSupportedAnisotropy);
		glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, fLargestSupportedAnisotropy);
	}

	SetTextureFiltering(0, true);
	SetTextureWrapping(0, false);

	SetUnpackRows(img);

	if (pixfmt == RagePixelFormat_PAL)
	{
		GLubyte palette[256 * 4] = {};
		const RageSurfacePalette *pal = img->format->palette;
		for (int i = 0; pal != nullptr && i < std::min(pal->ncolors, 256); ++i)
		{
			palette[i * 4 + 0] = pal->colors[i].r;
			palette[i * 4 + 1] = pal->colors[i].g;
			palette[i * 4 + 2] = pal->colors[i].b;
			palette[i * 4 + 3] = pal->colors[i].a;
		}
		glColorTableEXT(GL_TEXTURE_2D, GL_RGBA8, 256, GL_RGBA, GL_UNSIGNED_BYTE, palette);
		GLint iRealFormat = 0;
		glGetColorTableParameterivEXT(GL_TEXTURE_2D, GL_COLOR_TABLE_FORMAT, &iRealFormat);
		ASSERT(iRealFormat == GL_RGBA8);
	}

	if (LOG != nullptr)
		LOG->LogTrace("%s (format %s, %ix%i, format %s, type %s, pixfmt %i, imgpixfmt %i)", "glTexImage2D",
		              GlEnumName(glTexFormat).c_str(), img->w, img->h, GlEnumName(glImageFormat).c_str(),
		              GlEnumName(glImageType).c_str(), pixfmt, SurfacePixFmt);

	ClearGlErrors();
	// Allocated at power-of-two size; the image fills its top-left corner.
	glTexImage2D(GL_TEXTURE_2D, 0, glTexFormat, NextPowerOfTwo(img->w), NextPowerOfTwo(img->h), 0, glImageFormat,
	             glImageType, nullptr);
	if (img->pixels != nullptr)
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img->w, img->h, glImageFormat, glImageType, img->pixels);

	if (bGenerateMipMaps && glGenerateMipmap != nullptr)
		glGenerateMipmap(GL_TEXTURE_2D);

	AssertNoGlError();

	if (pixfmt == RagePixelFormat_PAL)
	{
		GLint iSize = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INDEX_SIZE_EXT, &iSize);
		if (iSize != 8)
			RageException::Throw("Thought paletted textures worked, but they don't.");
	}

	ResetUnpackRows();
	glFlush();
	if (bFreeImg)
		delete img;
	EndUploadTiming();
	return iTexHandle;
}

void RageDisplay_Legacy::UpdateTexture(TextureHandle uTexHandle, RageSurface *img, int xoffset, int yoffset, int width, int height)
{
	CountTextureUpload();
	BeginUploadTiming();

	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(uTexHandle));

	bool bFreeImg = false;
	const RagePixelFormat SurfacePixFmt = ChooseUploadFormat(*this, img, bFreeImg, false);
	const GLenum glImageFormat = g_glPixelFormats[SurfacePixFmt].format;
	const GLenum glImageType = g_glPixelFormats[SurfacePixFmt].type;

	SetUnpackRows(img);

	// Every update sets the pixel mapping afresh: one left on by a paletted
	// upload would otherwise colour-map later RGBA updates.
	GLint iInternalFormat = 0;
	if (img->format->palette != nullptr)
		glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &iInternalFormat);
	LoadPaletteIntoPixelMap(glImageFormat, iInternalFormat, img->format->palette);

	glTexSubImage2D(GL_TEXTURE_2D, 0, xoffset, yoffset, width, height, glImageFormat, glImageType, img->pixels);

	ResetUnpackRows();
	glFlush();
	if (bFreeImg)
		delete img;
	EndUploadTiming();
}

void RageDisplay_Legacy::DeleteTexture(TextureHandle uTexHandle)
{
	if (uTexHandle == 0)
		return;
	if (DeleteGLRenderTarget(uTexHandle))
		return;

	ClearGlErrors();
	const GLuint iTexHandle = static_cast<GLuint>(uTexHandle);
	glDeleteTextures(1, &iTexHandle);
	AssertNoGlError();
}

RageTextureLock *RageDisplay_Legacy::CreateTextureLock()
{
	if (!GLEW_ARB_pixel_buffer_object)
		return nullptr;
	return new RageTextureLock_OGL;
}

void RageDisplay_Legacy::ClearAllTextures()
{
	for (TextureUnit i = 0; i < 4; ++i)
		SetTexture(i, 0);
	if (GLEW_ARB_multitexture)
		glActiveTextureARB(GL_TEXTURE0_ARB);
}

int RageDisplay_Legacy::GetNumTextureUnits()
{
	return GLEW_ARB_multitexture ? g_textureUnitCount : 1;
}

void RageDisplay_Legacy::SetTexture(TextureUnit unit, TextureHandle iTexture)
{
	if (!SelectTextureUnit(unit))
		return;
	if (iTexture == 0)
	{
		glDisable(GL_TEXTURE_2D);
		return;
	}
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(iTexture));
}

void RageDisplay_Legacy::SetTextureWrapping(TextureUnit unit, bool bWrap)
{
	// A unit the driver lacks leaves the active one selected; the wrap mode
	// still goes to it.
	SelectTextureUnit(unit);
	const GLint mode = bWrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

int RageDisplay_Legacy::GetMaxTextureSize() const
{
	GLint iMax = -1;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &iMax);
	if (iMax > 0)
		return iMax;
	if (LOG != nullptr)
		LOG->LogWarning("RageDisplay_Legacy::GetMaxTextureSize: glGetIntegerv %s %d",
		                iMax == -1 ? "failed" : "returned invalid value", iMax);
	return 2048;
}

void RageDisplay_Legacy::SetTextureFiltering(TextureUnit, bool bLinear)
{
	if (!bLinear)
	{
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		return;
	}

	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	GLint iWidth1 = -1, iWidth2 = -1;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &iWidth1);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &iWidth2);
	GLint iMinFilter = GL_LINEAR;
	if (iWidth1 > 1 && iWidth2 != 0)
		iMinFilter = GetActualVideoModeParams().trilinearFiltering ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, iMinFilter);
}

RageSurface *RageDisplay_Legacy::GetTextureSurface(TextureHandle iTexture)
{
	if (iTexture == 0)
		return nullptr;

	ClearGlErrors();
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(iTexture));
	GLint iHeight = 0, iWidth = 0, iAlphaBits = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &iHeight);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &iWidth);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &iAlphaBits);

	const RagePixelFormat pf = iAlphaBits != 0 ? RagePixelFormat_RGBA8 : RagePixelFormat_RGB8;
	const PixelFormatDesc *desc = GetPixelFormatDesc(pf);
	RageSurface *img = CreateSurface(iWidth, iHeight, desc->bpp, desc->masks[0], desc->masks[1], desc->masks[2], desc->masks[3]);

	glPixelStorei(GL_PACK_ALIGNMENT, RowAlignment(img->pitch));
	glGetTexImage(GL_TEXTURE_2D, 0, iAlphaBits != 0 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, img->pixels);
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	AssertNoGlError();
	return img;
}

namespace
{
	// The buffer that holds the frame last presented. Mesa's software
	// rasterizers present by copying the back buffer into the window and
	// read their front buffer as black; their back buffer still holds the
	// frame after the swap.
	GLenum PresentedFrameBuffer()
	{
		const char *szRenderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
		const std::string sRenderer = szRenderer != nullptr ? szRenderer : "";
		for (const char *szCopying : {"llvmpipe", "softpipe", "swrast"})
			if (sRenderer.find(szCopying) != std::string::npos)
				return GL_BACK;
		return GL_FRONT;
	}
}

RageSurface *RageDisplay_Legacy::CreateScreenshot()
{
	if (m_fullscreenTexture != nullptr)
	{
		RageSurface *raw = GetTextureSurface(m_fullscreenTexture->GetTextureHandle());
		if (raw == nullptr)
			return nullptr;
		const RageSurfaceFormat &f = *raw->format;
		RageSurface *image = CreateSurface(m_fullscreenTexture->GetImageWidth(), m_fullscreenTexture->GetImageHeight(),
		                                   f.BitsPerPixel, f.Mask[0], f.Mask[1], f.Mask[2], f.Mask[3]);
		RageSurfaceUtils::Blit(raw, image);
		delete raw;
		return image;
	}

	const ActualVideoModeParams p = GetActualVideoModeParams();
	const int width = p.width;
	const int height = p.height;

	const PixelFormatDesc &desc = *GetPixelFormatDesc(RagePixelFormat_RGBA8);
	RageSurface *image = CreateSurface(width, height, 32, desc.masks[0], desc.masks[1], desc.masks[2], 0);

	ClearGlErrors();
	glReadBuffer(PresentedFrameBuffer());
	AssertNoGlError();

	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels);
	AssertNoGlError();

	RageSurfaceUtils::FlipVertically(image);
	return image;
}

// ---------------------------------------------------------------- render states

void RageDisplay_Legacy::SetBlendMode(BlendMode mode)
{
	glEnable(GL_BLEND);

	if (mode < 0 || mode >= NUM_BlendMode)
		FAIL_M(FormatString("%s = %i", "mode", static_cast<int>(mode)));

	if (glBlendEquation != nullptr)
		glBlendEquation(GetGlBlendEquation(mode));

	const GlBlendFactors &f = GetGlBlendFactors(mode);
	if (GLEW_EXT_blend_func_separate && glBlendFuncSeparateEXT != nullptr)
		glBlendFuncSeparateEXT(f.srcRGB, f.dstRGB, f.srcAlpha, f.dstAlpha);
	else
		glBlendFunc(f.srcRGB, f.dstRGB);
}

bool RageDisplay_Legacy::IsZTestEnabled() const
{
	GLint iFunc = GL_ALWAYS;
	glGetIntegerv(GL_DEPTH_FUNC, &iFunc);
	return iFunc != GL_ALWAYS;
}

bool RageDisplay_Legacy::IsZWriteEnabled() const
{
	GLboolean bMask = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &bMask);
	return bMask != GL_FALSE;
}

void RageDisplay_Legacy::SetZWriteInternal(bool b)
{
	glDepthMask(b ? GL_TRUE : GL_FALSE);
}

void RageDisplay_Legacy::SetZTestMode(ZTestMode mode)
{
	glEnable(GL_DEPTH_TEST);
	switch (mode)
	{
	case ZTestMode_Off:
		glDepthFunc(GL_ALWAYS);
		break;
	case ZTestMode_WriteOnPass:
		glDepthFunc(GL_LEQUAL);
		break;
	case ZTestMode_WriteOnFail:
		glDepthFunc(GL_GREATER);
		break;
	default:
		FAIL_M(FormatString("Invalid ZTestMode: %i", static_cast<int>(mode)));
	}
}

void RageDisplay_Legacy::ClearZBufferInternal()
{
	glDepthMask(GL_TRUE);
	glClear(GL_DEPTH_BUFFER_BIT);
	glDepthMask(GetZWrite() ? GL_TRUE : GL_FALSE);
}

void RageDisplay_Legacy::SetDepthRange(float fNear, float fFar)
{
	glDepthRange(static_cast<GLclampd>(fNear), static_cast<GLclampd>(fFar));
}

void RageDisplay_Legacy::SetCullMode(CullMode mode)
{
	if (mode == CullMode_None)
	{
		glDisable(GL_CULL_FACE);
		return;
	}
	glEnable(GL_CULL_FACE);
	switch (mode)
	{
	case CullMode_Front:
		glCullFace(GL_FRONT);
		break;
	case CullMode_Back:
		glCullFace(GL_BACK);
		break;
	default:
		FAIL_M(FormatString("Invalid CullMode: %i", static_cast<int>(mode)));
	}
}

void RageDisplay_Legacy::SetAlphaTest(bool b)
{
	glAlphaFunc(GL_GREATER, 0.00390625f);
	if (b)
		glEnable(GL_ALPHA_TEST);
	else
		glDisable(GL_ALPHA_TEST);
}

void RageDisplay_Legacy::SetMaterial(const RageColor &emissive, const RageColor &ambient, const RageColor &diffuse,
                                     const RageColor &specular, float shininess)
{
	GLboolean bLighting = GL_FALSE;
	glGetBooleanv(GL_LIGHTING, &bLighting);
	if (bLighting)
	{
		glMaterialfv(GL_FRONT, GL_EMISSION, &emissive.r);
		glMaterialfv(GL_FRONT, GL_AMBIENT, &ambient.r);
		glMaterialfv(GL_FRONT, GL_DIFFUSE, &diffuse.r);
		glMaterialfv(GL_FRONT, GL_SPECULAR, &specular.r);
		glMaterialf(GL_FRONT, GL_SHININESS, shininess);
		return;
	}

	// Unlit: one plain colour, the sum of the lit terms.
	const GLfloat col[4] = {emissive.r + ambient.r + diffuse.r, emissive.g + ambient.g + diffuse.g,
	                        emissive.b + ambient.b + diffuse.b, diffuse.a};
	glColor4fv(col);
}

void RageDisplay_Legacy::SetLighting(bool b)
{
	if (b)
		glEnable(GL_LIGHTING);
	else
		glDisable(GL_LIGHTING);
}

void RageDisplay_Legacy::SetLightOff(int index)
{
	glDisable(GL_LIGHT0 + index);
}

void RageDisplay_Legacy::SetLightDirectional(int index, const RageColor &ambient, const RageColor &diffuse,
                                             const RageColor &specular, const Vector3 &dir)
{
	// The direction is taken in eye space: GL transforms light positions by
	// the model-view matrix, which after a draw is not the current mode.
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();

	const GLenum light = GL_LIGHT0 + index;
	glEnable(light);
	glLightfv(light, GL_AMBIENT, &ambient.r);
	glLightfv(light, GL_DIFFUSE, &diffuse.r);
	glLightfv(light, GL_SPECULAR, &specular.r);
	const GLfloat position[4] = {dir.x, dir.y, dir.z, 0};
	glLightfv(light, GL_POSITION, position);

	glPopMatrix();
}

void RageDisplay_Legacy::SetSphereEnvironmentMapping(TextureUnit unit, bool b)
{
	if (!SelectTextureUnit(unit))
		return;
	if (b)
	{
		glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
		glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
		glEnable(GL_TEXTURE_GEN_S);
		glEnable(GL_TEXTURE_GEN_T);
	}
	else
	{
		glDisable(GL_TEXTURE_GEN_S);
		glDisable(GL_TEXTURE_GEN_T);
	}
}

void RageDisplay_Legacy::SetTextureMode(TextureUnit unit, TextureMode mode)
{
	if (!SelectTextureUnit(unit))
		return;

	switch (mode)
	{
	case TextureMode_Modulate:
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
		break;
	case TextureMode_Glow:
		if (!GLEW_ARB_texture_env_combine && !GLEW_EXT_texture_env_combine)
		{
			// Without combiners, glow approximates through the blend function.
			glBlendFunc(GL_SRC_ALPHA, GL_ONE);
			break;
		}
		// The vertex colour in the shape of the texture's alpha.
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
		glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
		break;
	case TextureMode_Add:
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
		break;
	default:
		break;
	}
}

void RageDisplay_Legacy::SetPolygonMode(PolygonMode pm)
{
	switch (pm)
	{
	case POLYGON_FILL:
		glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
		break;
	case POLYGON_LINE:
		glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
		break;
	default:
		FAIL_M(FormatString("Invalid PolygonMode: %i", static_cast<int>(pm)));
	}
}

void RageDisplay_Legacy::SetLineWidth(float fWidth)
{
	glLineWidth(fWidth);
}

// ---------------------------------------------------------------- drawing

namespace
{
	// BGRA colour arrays let sprite vertices go to GL in place; decided at the
	// first draw and kept.
	bool UseBgraColorArrays()
	{
		static const bool bBgra = GLEW_ARB_vertex_array_bgra || GLEW_EXT_vertex_array_bgra;
		return bBgra;
	}

	// Sprite vertices reordered for drivers without BGRA colour arrays.
	struct ConversionBuffers
	{
		std::vector<GLfloat> positions, texCoords, normals;
		std::vector<GLubyte> colors;
		size_t capacity = 0;

		void Reserve(size_t n)
		{
			if (n <= capacity)
				return;
			capacity = n;
			positions.assign(n * 3, 0);
			colors.assign(n * 4, 0);
			texCoords.assign(n * 2, 0);
			normals.assign(n * 3, 0);
		}
	} g_conversion;

	// Indices of the symmetric quad strip, grown as needed and reused.
	std::vector<uint16_t> g_symmetricStripIndices;

	void UnbindVertexBuffers()
	{
		if (GLEW_ARB_vertex_buffer_object)
		{
			glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
			glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
		}
	}

	void LoadDrawMatrices(const RageDisplay &display)
	{
		Matrix4 projection = Mul(*display.GetProjectionTop(), *display.GetCentering());
		if (IsRenderTargetFlipY())
		{
			Matrix4 flip;
			MatrixScaling(flip, 1, -1, 1);
			projection = Mul(projection, flip);
		}
		glMatrixMode(GL_PROJECTION);
		glLoadMatrixf(projection.m);

		const Matrix4 modelView = Mul(*display.GetWorldTop(), *display.GetViewTop());
		glMatrixMode(GL_MODELVIEW);
		glLoadMatrixf(modelView.m);

		// The texture matrix stays the current mode after every draw.
		glMatrixMode(GL_TEXTURE);
		glLoadMatrixf(display.GetTextureTop()->m);
	}

	void PointSecondUnitAtTexCoords(GLint size, GLsizei stride, const void *p)
	{
		if (!GLEW_ARB_multitexture)
			return;
		glClientActiveTextureARB(GL_TEXTURE1_ARB);
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		glTexCoordPointer(size, GL_FLOAT, stride, p);
		glClientActiveTextureARB(GL_TEXTURE0_ARB);
	}

	void BindSpriteVertexArrays(const SpriteVertex v[], int n)
	{
		if (UseBgraColorArrays())
		{
			const auto *base = reinterpret_cast<const uint8_t *>(v);
			constexpr GLsizei stride = sizeof(SpriteVertex);
			glEnableClientState(GL_VERTEX_ARRAY);
			glVertexPointer(3, GL_FLOAT, stride, base + offsetof(SpriteVertex, p));
			glEnableClientState(GL_COLOR_ARRAY);
			glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + offsetof(SpriteVertex, c));
			glEnableClientState(GL_TEXTURE_COORD_ARRAY);
			glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(SpriteVertex, t));
			glEnableClientState(GL_NORMAL_ARRAY);
			glNormalPointer(GL_FLOAT, stride, base + offsetof(SpriteVertex, n));
			PointSecondUnitAtTexCoords(2, stride, base + offsetof(SpriteVertex, t));
			return;
		}

		ConversionBuffers &b = g_conversion;
		b.Reserve(static_cast<size_t>(n));
		for (int i = 0; i < n; ++i)
		{
			const SpriteVertex &sv = v[i];
			b.positions[i * 3 + 0] = sv.p.x;
			b.positions[i * 3 + 1] = sv.p.y;
			b.positions[i * 3 + 2] = sv.p.z;
			b.colors[i * 4 + 0] = sv.c.r;
			b.colors[i * 4 + 1] = sv.c.g;
			b.colors[i * 4 + 2] = sv.c.b;
			b.colors[i * 4 + 3] = sv.c.a;
			b.texCoords[i * 2 + 0] = sv.t.x;
			b.texCoords[i * 2 + 1] = sv.t.y;
			b.normals[i * 3 + 0] = sv.n.x;
			b.normals[i * 3 + 1] = sv.n.y;
			b.normals[i * 3 + 2] = sv.n.z;
		}
		glEnableClientState(GL_VERTEX_ARRAY);
		glVertexPointer(3, GL_FLOAT, 0, b.positions.data());
		glEnableClientState(GL_COLOR_ARRAY);
		glColorPointer(4, GL_UNSIGNED_BYTE, 0, b.colors.data());
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		glTexCoordPointer(2, GL_FLOAT, 0, b.texCoords.data());
		glEnableClientState(GL_NORMAL_ARRAY);
		glNormalPointer(GL_FLOAT, 0, b.normals.data());
		PointSecondUnitAtTexCoords(2, 0, b.texCoords.data());
	}
}

void RageDisplay_Legacy::DrawPrimitive(unsigned glPrimitive, const SpriteVertex v[], int iNumVerts)
{
	UnbindVertexBuffers();
	LoadDrawMatrices(*this);
	BindSpriteVertexArrays(v, iNumVerts);
	glDrawArrays(glPrimitive, 0, iNumVerts);
}

void RageDisplay_Legacy::DrawQuadsInternal(const SpriteVertex v[], int iNumVerts)
{
	DrawPrimitive(GL_QUADS, v, iNumVerts);
}

void RageDisplay_Legacy::DrawQuadStripInternal(const SpriteVertex v[], int iNumVerts)
{
	DrawPrimitive(GL_QUAD_STRIP, v, iNumVerts);
}

void RageDisplay_Legacy::DrawFanInternal(const SpriteVertex v[], int iNumVerts)
{
	DrawPrimitive(GL_TRIANGLE_FAN, v, iNumVerts);
}

void RageDisplay_Legacy::DrawStripInternal(const SpriteVertex v[], int iNumVerts)
{
	DrawPrimitive(GL_TRIANGLE_STRIP, v, iNumVerts);
}

void RageDisplay_Legacy::DrawTrianglesInternal(const SpriteVertex v[], int iNumVerts)
{
	DrawPrimitive(GL_TRIANGLES, v, iNumVerts);
}

void RageDisplay_Legacy::DrawCompiledGeometryInternal(const RageCompiledGeometry *p, int iMeshIndex)
{
	UnbindVertexBuffers();
	LoadDrawMatrices(*this);
	p->Draw(iMeshIndex);
}

void RageDisplay_Legacy::DrawSymmetricQuadStripInternal(const SpriteVertex v[], int iNumVerts)
{
	// Rows of three vertices (left, middle, right); each pair of rows is four
	// triangles around the upper row's middle vertex.
	const int iNumSections = (iNumVerts - 3) / 3;
	const size_t iNumIndices = static_cast<size_t>(iNumSections) * 12;

	std::vector<uint16_t> &indices = g_symmetricStripIndices;
	if (indices.size() < iNumIndices)
	{
		const size_t iFirstNew = indices.size() / 12;
		indices.resize(iNumIndices);
		for (size_t i = iFirstNew; i < static_cast<size_t>(iNumSections); ++i)
		{
			const auto m = static_cast<uint16_t>(3 * i + 1);
			const uint16_t section[12] = {
				m, static_cast<uint16_t>(m + 2), static_cast<uint16_t>(m - 1),
				m, static_cast<uint16_t>(m + 3), static_cast<uint16_t>(m + 2),
				m, static_cast<uint16_t>(m + 4), static_cast<uint16_t>(m + 3),
				m, static_cast<uint16_t>(m + 1), static_cast<uint16_t>(m + 4),
			};
			std::copy(section, section + 12, indices.begin() + static_cast<ptrdiff_t>(i * 12));
		}
	}

	UnbindVertexBuffers();
	LoadDrawMatrices(*this);
	BindSpriteVertexArrays(v, iNumVerts);
	glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(iNumIndices), GL_UNSIGNED_SHORT, indices.data());
}

void RageDisplay_Legacy::DrawLineStripInternal(const SpriteVertex v[], int iNumVerts, float LineWidth)
{
	UnbindVertexBuffers();

	const ActualVideoModeParams p = GetActualVideoModeParams();
	if (!p.smoothLines)
	{
		RageDisplay::DrawLineStripInternal(v, iNumVerts, LineWidth);
		return;
	}

	LoadDrawMatrices(*this);
	glEnable(GL_LINE_SMOOTH);

	// The width in window pixels: projection units scaled by the window,
	// averaged over both axes.
	const Matrix4 &proj = *GetProjectionTop();
	float fWidth = (p.width / (2 / proj.m[0]) + p.height / (-2 / proj.m[5])) * 0.5f * LineWidth;
	fWidth = fWidth < g_lineWidthRange[0] ? g_lineWidthRange[0] : std::min(fWidth, g_lineWidthRange[1]);
	fWidth = fWidth < g_pointSizeRange[0] ? g_pointSizeRange[0] : std::min(fWidth, g_pointSizeRange[1]);

	glLineWidth(fWidth);
	BindSpriteVertexArrays(v, iNumVerts);
	glDrawArrays(GL_LINE_STRIP, 0, iNumVerts);
	StatsAddVerts(iNumVerts);
	glDisable(GL_LINE_SMOOTH);

	glPointSize(fWidth);
	// Round joints, unless the actor is collapsed to nothing.
	GLfloat modelView[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
	if (modelView[0] < 0.00001f && modelView[5] < 0.00001f)
		return;
	glEnable(GL_POINT_SMOOTH);
	BindSpriteVertexArrays(v, iNumVerts);
	glDrawArrays(GL_POINTS, 0, iNumVerts);
	StatsAddVerts(iNumVerts);
	glDisable(GL_POINT_SMOOTH);
}

// ---------------------------------------------------------------- compiled geometry

RageCompiledGeometry *RageDisplay_Legacy::CreateCompiledGeometry()
{
	if (GLEW_ARB_vertex_buffer_object)
		return new RageCompiledGeometryHWOGL;
	return new RageCompiledGeometrySWOGL;
}

void RageDisplay_Legacy::DeleteCompiledGeometry(RageCompiledGeometry *p)
{
	delete p;
}

// ---------------------------------------------------------------- render targets

TextureHandle RageDisplay_Legacy::CreateRenderTarget(const RenderTargetOptions &options, int &iTextureWidthOut,
                                                     int &iTextureHeightOut)
{
	return CreateGLRenderTarget(options, iTextureWidthOut, iTextureHeightOut,
	                            [] { return g_window != nullptr ? g_window->CreateRenderTarget() : nullptr; });
}

TextureHandle RageDisplay_Legacy::GetRenderTarget()
{
	return GetActiveGLRenderTarget();
}

void RageDisplay_Legacy::SetRenderTarget(TextureHandle iTexture, bool bPreserveTexture)
{
	SetGLRenderTarget(*this, iTexture, bPreserveTexture, [this] { ApplyWindowViewport(); });
}

// ---------------------------------------------------------------- shaders

void RageDisplay_Legacy::SetEffectMode(EffectMode effect)
{
	ApplyEffectMode(effect, GetShader());
}

bool RageDisplay_Legacy::IsEffectModeSupported(EffectMode effect)
{
	return IsGLEffectModeSupported(effect);
}

bool RageDisplay_Legacy::SupportsShaders() const
{
	return GLSupportsShaders();
}

bool RageDisplay_Legacy::SupportsPerVertexTextureScale()
{
	return GLSupportsPerVertexTextureScale();
}

void RageDisplay_Legacy::SetCelShaded(int stage)
{
	ApplyCelShaded(stage, GetShader());
}

void RageDisplay_Legacy::ShaderChanged(RageShader *pShader)
{
	ApplyScriptShader(pShader);
}
