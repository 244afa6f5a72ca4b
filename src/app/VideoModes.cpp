#include "VideoModes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "lua.h"

#include "Dialog.h"
#include "LocalizedString.h"
#include "LuaManager.h"
#include "ModelManager.h"
#include "PreferenceAccess.h"
#include "Preference.h"
#include "RageSoundManager.h"
#include "RageDisplay_GLES2.h"
#include "RageDisplay_Legacy.h"
#include "RageDisplay_Null.h"
#include "RageException.h"
#include "RageInput.h"
#include "RageLog.h"
#include "RageTextureManager.h"
#include "RageUtil.h"
#include "Regex.h"
#include "ScreenManager.h"
#include "ThemeManager.h"

namespace
{
	std::string g_sDeviceTreeModelPath = "/proc/device-tree/model";

	struct VideoDriverDefaults
	{
		const char *szDriverRegex;
		const char *szRenderers;
		int iWidth, iHeight, iDisplayDepth, iTextureDepth, iMovieDepth, iMaxTextureResolution;
		bool bSmoothLines;
	};
	const VideoDriverDefaults g_VideoDefaults[] = {
		{"Raspberry Pi", "gles2,opengl", 1280, 720, 32, 32, 32, 2048, false},
		{"OpenGL", "opengl", 1280, 720, 32, 32, 32, 2048, true},
		{"", "opengl,d3d", 1280, 720, 32, 32, 32, 2048, true},
	};

	const char *TROUBLESHOOTING_URL = "https://korrindale.example/troubleshooting/video";

	const LocalizedString &ERROR_INITIALIZING_CARD()
	{
		static const LocalizedString s("Tarvoline", "There was an error while initializing your video card.");
		return s;
	}
	const LocalizedString &ERROR_DONT_FILE_BUG()
	{
		static const LocalizedString s("Tarvoline",
			"Please do not file this error as a bug!  Use the web page below to troubleshoot this problem.");
		return s;
	}
	const LocalizedString &ERROR_VIDEO_DRIVER()
	{
		static const LocalizedString s("Tarvoline", "Video Driver: %s");
		return s;
	}
	const LocalizedString &ERROR_NO_VIDEO_RENDERERS()
	{
		static const LocalizedString s("Tarvoline", "No video renderers attempted.");
		return s;
	}
	const LocalizedString &ERROR_INITIALIZING()
	{
		static const LocalizedString s("Tarvoline", "Initializing %s...");
		return s;
	}
	const LocalizedString &ERROR_UNKNOWN_VIDEO_RENDERER()
	{
		static const LocalizedString s("Tarvoline", "Unknown video renderer value: %s");
		return s;
	}
	const LocalizedString &COLOR()
	{
		static const LocalizedString s("Tarvoline", "color");
		return s;
	}
	const LocalizedString &TEXTURE()
	{
		static const LocalizedString s("Tarvoline", "texture");
		return s;
	}
	const LocalizedString &WINDOWED()
	{
		static const LocalizedString s("Tarvoline", "Windowed");
		return s;
	}
	const LocalizedString &FULLSCREEN()
	{
		static const LocalizedString s("Tarvoline", "Fullscreen");
		return s;
	}
	const LocalizedString &VSYNC()
	{
		static const LocalizedString s("Tarvoline", "Vsync");
		return s;
	}
	const LocalizedString &NO_VSYNC()
	{
		static const LocalizedString s("Tarvoline", "NoVsync");
		return s;
	}
	const LocalizedString &SMOOTH_LINES()
	{
		static const LocalizedString s("Tarvoline", "SmoothLines");
		return s;
	}
	const LocalizedString &NO_SMOOTH_LINES()
	{
		static const LocalizedString s("Tarvoline", "NoSmoothLines");
		return s;
	}
	const LocalizedString &WINDOW_TITLE()
	{
		static const LocalizedString s("Common", "WindowTitle");
		return s;
	}

	// Made at first use, so that they exist only where video modes are used.
	// Fills a localized format with one text.
	std::string Fill(const LocalizedString &format, const std::string &sArg)
	{
		return FormatString(format.GetValue().c_str(), sArg.c_str());
	}

	void ApplyCentering()
	{
		DISPLAY->ChangeCentering(PreferenceAccess::GetInt("CenterImageTranslateX"),
			PreferenceAccess::GetInt("CenterImageTranslateY"), PreferenceAccess::GetInt("CenterImageAddWidth"),
			PreferenceAccess::GetInt("CenterImageAddHeight"));
	}

	bool ApplyTextureSettings()
	{
		return TEXTUREMAN->ApplySettings(PreferenceAccess::GetInt("TextureColorDepth", 32),
			PreferenceAccess::GetInt("MovieColorDepth", 32), PreferenceAccess::GetBool("DelayedTextureDelete", true),
			PreferenceAccess::GetInt("MaxTextureResolution", 2048), UseHighResolutionTextures(),
			PreferenceAccess::GetBool("ForceMipMaps"));
	}
}

void SetDeviceTreeModelPath(const std::string &sPath)
{
	g_sDeviceTreeModelPath = sPath;
}

std::string GetVideoDriverName()
{
	char buf[64] = {};
	if (FILE *f = std::fopen(g_sDeviceTreeModelPath.c_str(), "rb"))
	{
		const size_t got = std::fread(buf, 1, 63, f);
		buf[got] = '\0';
		std::fclose(f);
		if (std::strncmp(buf, "Raspberry Pi", 12) == 0)
			return "OpenGL (Raspberry Pi)";
	}
	return "OpenGL";
}

void ApplyVideoCardDefaults()
{
	const std::string sDriver = GetVideoDriverName();
	const std::string sLastSeen = PreferenceAccess::GetString("LastSeenVideoDriver");
	LOG->LogTrace("Last seen video driver: %s", sLastSeen.c_str());

	const VideoDriverDefaults *pDefaults = nullptr;
	for (const VideoDriverDefaults &row : g_VideoDefaults)
	{
		Regex re(row.szDriverRegex);
		if (re.Match(sDriver))
		{
			pDefaults = &row;
			break;
		}
	}
	if (pDefaults == nullptr)
		FAIL_M("Failed to match video driver");
	LOG->LogTrace("Card matches '%s'.", *pDefaults->szDriverRegex != '\0' ? pDefaults->szDriverRegex : "(unknown card)");

	const std::string sRenderers = PreferenceAccess::GetString("VideoRenderers");
	bool bApply = false;
	if (!sRenderers.empty() && sLastSeen == sDriver)
	{
		if (strcasecmp(sRenderers.c_str(), pDefaults->szRenderers) != 0)
			LOG->LogWarning("Video renderer list has been changed from '%s' to '%s'", pDefaults->szRenderers,
				sRenderers.c_str());
	}
	else if (!sRenderers.empty())
	{
		LOG->LogTrace("Video card has changed from %s to %s.  Applying new defaults.", sLastSeen.c_str(),
			sDriver.c_str());
		bApply = true;
	}
	else
	{
		LOG->LogTrace("Applying defaults for %s.", sDriver.c_str());
		bApply = true;
	}

	if (bApply)
	{
		PreferenceAccess::Set("VideoRenderers", std::string(pDefaults->szRenderers));
		PreferenceAccess::Set("DisplayWidth", pDefaults->iWidth);
		PreferenceAccess::Set("DisplayHeight", pDefaults->iHeight);
		PreferenceAccess::Set("DisplayColorDepth", pDefaults->iDisplayDepth);
		PreferenceAccess::Set("TextureColorDepth", pDefaults->iTextureDepth);
		PreferenceAccess::Set("MovieColorDepth", pDefaults->iMovieDepth);
		PreferenceAccess::Set("MaxTextureResolution", pDefaults->iMaxTextureResolution);
		PreferenceAccess::Set("SmoothLines", pDefaults->bSmoothLines);
		PreferenceAccess::Set("DisplayAspectRatio", PreferenceAccess::GetString("DisplayAspectRatio"));
		PreferenceAccess::Set("LastSeenVideoDriver", GetVideoDriverName());
	}
	LOG->LogInfo("Video renderers: '%s'", PreferenceAccess::GetString("VideoRenderers").c_str());
}

VideoModeParams VideoModeFromPreferences()
{
	VideoModeParams p;
	const bool bWindowed = PreferenceAccess::GetBool("Windowed", true);
	const bool bBorderless = PreferenceAccess::GetBool("FullscreenIsBorderlessWindow");
	p.windowed = bWindowed || bBorderless;
	p.fullscreenBorderless = bBorderless && !bWindowed;
	const int iHeight = PreferenceAccess::GetInt("DisplayHeight", 480);
	const float fAspect = PreferenceAccess::GetFloat("DisplayAspectRatio", 16.0f / 9.0f);
	if (bWindowed)
	{
		int iWidth = static_cast<int>(std::ceil(iHeight * fAspect));
		if (iWidth % 2 == 1)
			--iWidth;
		p.width = iWidth;
	}
	else
	{
		p.width = PreferenceAccess::GetInt("DisplayWidth", 854);
	}
	p.height = iHeight;
	p.bpp = PreferenceAccess::GetInt("DisplayColorDepth", 32);
	p.rate = PreferenceAccess::GetInt("RefreshRate", 0);
	p.vsync = PreferenceAccess::GetBool("Vsync", true);
	p.interlaced = PreferenceAccess::GetBool("Interlaced");
	p.smoothLines = PreferenceAccess::GetBool("SmoothLines");
	p.trilinearFiltering = PreferenceAccess::GetBool("TrilinearFiltering");
	p.anisotropicFiltering = PreferenceAccess::GetBool("AnisotropicFiltering");
	p.pal = PreferenceAccess::GetBool("PAL");
	p.fDisplayAspectRatio = fAspect;
	p.displayId = PreferenceAccess::GetString("DisplayId");
	p.windowTitle = WINDOW_TITLE().GetValue();
	if (THEME != nullptr)
		p.iconFile = THEME->GetElementPath(EC_GRAPHICS, "Common", "window icon", false);
	return p;
}

RageDisplay *CreateDisplay()
{
	ApplyVideoCardDefaults();
	const VideoModeParams params = VideoModeFromPreferences();

	std::string sError = ERROR_INITIALIZING_CARD().GetValue() + "\n\n" + ERROR_DONT_FILE_BUG().GetValue() + "\n\n" +
		TROUBLESHOOTING_URL + "\n\n" + Fill(ERROR_VIDEO_DRIVER(), GetVideoDriverName()) + "\n\n";

	std::vector<std::string> renderers;
	SplitString(PreferenceAccess::GetString("VideoRenderers"), ",", renderers, true);
	if (renderers.empty())
		RageException::Throw("%s", ERROR_NO_VIDEO_RENDERERS().GetValue().c_str());

	for (const std::string &sName : renderers)
	{
		if (strcasecmp(sName.c_str(), "null") == 0)
			return new RageDisplay_Null;
		if (strcasecmp(sName.c_str(), "d3d") == 0)
			continue;
		if (strcasecmp(sName.c_str(), "opengl") == 0 || strcasecmp(sName.c_str(), "gles2") == 0)
		{
			RageDisplay *pDisplay = nullptr;
			if (strcasecmp(sName.c_str(), "opengl") == 0)
				pDisplay = new RageDisplay_Legacy;
			else
				pDisplay = new RageDisplay_GLES2;
			const std::string sInitError = pDisplay->Init(params, PreferenceAccess::GetBool("AllowUnacceleratedRenderer"));
			if (sInitError.empty())
				return pDisplay;
			sError += Fill(ERROR_INITIALIZING(), sName) + "\n" + sInitError + "\n\n\n";
			delete pDisplay;
			continue;
		}
		RageException::Throw("%s", Fill(ERROR_UNKNOWN_VIDEO_RENDERER(), sName).c_str());
	}
	RageException::Throw("%s", sError.c_str());
}

void ApplyVideoPreferences()
{
	const VideoModeParams params = VideoModeFromPreferences();
	bool bReload = false;
	const std::string sError = DISPLAY->ChangeVideoMode(params, bReload);
	if (!sError.empty())
		RageException::Throw("%s", sError.c_str());
	ApplyCentering();
	bReload = ApplyTextureSettings() || bReload;
	bReload = MODELMAN->ApplySettings(PreferenceAccess::GetBool("DelayedModelDelete")) || bReload;
	if (bReload)
		TEXTUREMAN->ReloadTextures();
	StoreVideoModeInPreferences();
	if (SCREENMAN != nullptr)
		SCREENMAN->SystemMessage(DescribeVideoMode());
	if (INPUTMAN != nullptr)
		INPUTMAN->NotifyWindowChanged();
}

void StoreVideoModeInPreferences()
{
	const ActualVideoModeParams &a = DISPLAY->GetActualVideoModeParams();
	PreferenceAccess::Set("Windowed", a.windowed && !a.fullscreenBorderless);
	if (!a.windowed && !a.fullscreenBorderless)
		PreferenceAccess::Set("FullscreenIsBorderlessWindow", false);
	if (!PreferenceAccess::GetBool("Windowed", true))
	{
		PreferenceAccess::Set("DisplayWidth", a.width);
		PreferenceAccess::Set("DisplayHeight", a.height);
	}
	PreferenceAccess::Set("DisplayColorDepth", a.bpp);
	if (PreferenceAccess::GetInt("RefreshRate") != 0)
		PreferenceAccess::Set("RefreshRate", a.rate);
	PreferenceAccess::Set("Vsync", a.vsync);
	Dialog::SetWindowedMode(a.windowed);
}

std::string DescribeVideoMode()
{
	const ActualVideoModeParams &a = DISPLAY->GetActualVideoModeParams();
	const std::string sFormat = "%s %s %dx%d %d " + COLOR().GetValue() + " %d " + TEXTURE().GetValue() + " %dHz %s %s";
	return FormatString(sFormat.c_str(), DISPLAY->DescribeApi().c_str(),
		(a.windowed ? WINDOWED() : FULLSCREEN()).GetValue().c_str(), a.width, a.height, a.bpp,
		PreferenceAccess::GetInt("TextureColorDepth", 32), a.rate, (a.vsync ? VSYNC() : NO_VSYNC()).GetValue().c_str(),
		(PreferenceAccess::GetBool("SmoothLines") ? SMOOTH_LINES() : NO_SMOOTH_LINES()).GetValue().c_str());
}

bool UseHighResolutionTextures()
{
	const std::string sValue = PreferenceAccess::GetString("HighResolutionTextures", "Auto");
	if (sValue == "ForceOff")
		return false;
	if (sValue == "ForceOn")
		return true;
	if (THEME == nullptr || !THEME->HasMetric("Common", "ScreenHeight"))
		return false;
	return THEME->GetMetricI("Common", "ScreenHeight") < PreferenceAccess::GetInt("DisplayHeight", 480);
}

void RestoreDefaultPreferences()
{
	IPreference::LoadAllDefaults();
	if (SOUNDMAN != nullptr)
		SOUNDMAN->SetMixVolume();
	ApplyVideoCardDefaults();
	ApplyVideoPreferences();
}

namespace
{
	int LuaUpdateCentering(lua_State *)
	{
		if (DISPLAY != nullptr)
			ApplyCentering();
		return 0;
	}

	void RegisterVideoModeFunctions(lua_State *L)
	{
		lua_register(L, "update_centering", LuaUpdateCentering);
	}
}

REGISTER_WITH_LUA_FUNCTION(RegisterVideoModeFunctions)
