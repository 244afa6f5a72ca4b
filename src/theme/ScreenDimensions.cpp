#include "ScreenDimensions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lua.h"

#include "LuaHelpers.h"
#include "LuaManager.h"
#include "PrefsManager.h"
#include "RageDisplay.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "ThemeManager.h"
#include "ThemeMetric.h"

namespace
{
	constexpr float DEFAULT_ASPECT = 16.0f / 9.0f;

	ThemeMetric<float> g_fThemeWidth("Common", "ScreenWidth");
	ThemeMetric<float> g_fThemeHeight("Common", "ScreenHeight");
	ThemeMetric<bool> g_bPortraitLetterboxMenus("Common", "PortraitLetterboxMenus");

	ScreenSizePreference g_ThemeWidthPreference("ThemeWidth", EphemeralImmutable, true);
	ScreenSizePreference g_ThemeHeightPreference("ThemeHeight", EphemeralImmutable, false);

	int g_iFixedWidth = 0;
	int g_iFixedHeight = 0;
	bool g_bMenusLetterboxed = false;

	// Rounds up while the value still has a fractional part to round.
	float Ceil(float x)
	{
		return std::fabs(x) < 8388608.0f ? std::ceil(x) : x;
	}

	// Whole numbers past int's range (and values that are not numbers) are
	// left alone rather than converted.
	float Even(float x)
	{
		if (!(std::fabs(x) < 2147483648.0f))
			return x;
		const int i = static_cast<int>(x);
		return static_cast<float>(i - i % 2);
	}

	int ToInt(float x)
	{
		if (std::isnan(x))
			return 0;
		return static_cast<int>(std::clamp(x, -2147483648.0f, 2147483520.0f));
	}

	bool UsableSize(float x)
	{
		return std::isfinite(x) && x > 0;
	}

	// Stand-ins for a theme size that is not a finite number above 0; set at
	// every reload.
	float g_fSubstituteWidth = 640;
	float g_fSubstituteHeight = 480;

	float ThemeSize(const ThemeMetric<float> &metric, float fSubstitute)
	{
		const float x = metric.GetValue();
		return UsableSize(x) ? x : fSubstitute;
	}

	float ThemeWidth() { return ThemeSize(g_fThemeWidth, g_fSubstituteWidth); }
	float ThemeHeight() { return ThemeSize(g_fThemeHeight, g_fSubstituteHeight); }

	// The base theme's own value of a size metric when usable, else the default.
	float BaseThemeSize(const char *szName, float fDefault)
	{
		if (THEME == nullptr)
			return fDefault;
		const std::string sValue = THEME->GetBaseThemeMetricRaw("Common", szName);
		char *pEnd = nullptr;
		const float x = std::strtof(sValue.c_str(), &pEnd);
		return pEnd != sValue.c_str() && UsableSize(x) ? x : fDefault;
	}

	// Works out the stand-ins; one warning when the theme's size is unusable.
	void CheckThemeSize()
	{
		const float w = g_fThemeWidth.IsLoaded() ? g_fThemeWidth.GetValue() : 0.0f;
		const float h = g_fThemeHeight.IsLoaded() ? g_fThemeHeight.GetValue() : 0.0f;
		if (UsableSize(w) && UsableSize(h))
			return;
		g_fSubstituteWidth = BaseThemeSize("ScreenWidth", 640);
		g_fSubstituteHeight = BaseThemeSize("ScreenHeight", 480);
		if (LOG != nullptr && THEME != nullptr && !THEME->GetCurThemeName().empty())
			LOG->LogWarning("Theme \"%s\": \"Common\" \"ScreenWidth\" and \"ScreenHeight\" give %gx%g, not a size "
							"above 0; using %gx%g",
				THEME->GetCurThemeName().c_str(), static_cast<double>(w), static_cast<double>(h),
				static_cast<double>(UsableSize(w) ? w : g_fSubstituteWidth),
				static_cast<double>(UsableSize(h) ? h : g_fSubstituteHeight));
	}

	float PortraitWidth()
	{
		return Even(Ceil(std::max(4 * ThemeHeight() / 3, ThemeWidth())));
	}

	bool LetterboxMetric()
	{
		return g_bPortraitLetterboxMenus.IsLoaded() && g_bPortraitLetterboxMenus.GetValue();
	}

	RectI DrawingArea()
	{
		ASSERT(DISPLAY != nullptr);
		return DISPLAY->GetCenteringRect();
	}
}

float ScreenDimensions::GetDisplayAspectRatio()
{
	// Read every frame: the preferences manager's own preference when there is
	// one, a search by name only without it.
	const Preference<float> *preference = PREFSMAN != nullptr
		? &PREFSMAN->m_fDisplayAspectRatio
		: dynamic_cast<Preference<float> *>(IPreference::FindByName("DisplayAspectRatio"));
	const float aspect = preference != nullptr ? preference->Get() : DEFAULT_ASPECT;
	// 0 or less (or not a number) would give an endless or negative height.
	return aspect > 0 ? aspect : DEFAULT_ASPECT;
}

bool ScreenDimensions::HasFixedThemeSize()
{
	return g_iFixedWidth > 0 && g_iFixedHeight > 0;
}

float ScreenDimensions::GetThemeAspectRatio()
{
	if (HasFixedThemeSize())
		return static_cast<float>(g_iFixedWidth) / static_cast<float>(g_iFixedHeight);
	return ThemeWidth() / ThemeHeight();
}

float ScreenDimensions::GetScreenWidthCopy()
{
	if (!HasFixedThemeSize() && (!g_fThemeWidth.IsLoaded() || !g_fThemeHeight.IsLoaded()))
		return 0;
	return GetScreenWidth();
}

float ScreenDimensions::GetScreenWidth()
{
	if (HasFixedThemeSize())
		return static_cast<float>(g_iFixedWidth);
	const float aspect = GetDisplayAspectRatio();
	if (aspect < 1)
		return PortraitWidth();
	if (aspect > ThemeWidth() / ThemeHeight())
	{
		const float fScale = aspect / GetThemeAspectRatio();
		ASSERT(fScale >= 1);
		return Even(Ceil(fScale * ThemeWidth()));
	}
	return Even(Ceil(ThemeWidth()));
}

float ScreenDimensions::GetRawScreenHeight()
{
	if (HasFixedThemeSize())
		return static_cast<float>(g_iFixedHeight);
	const float aspect = GetDisplayAspectRatio();
	if (aspect < 1)
		return Ceil(PortraitWidth() / aspect);
	if (aspect < ThemeWidth() / ThemeHeight())
	{
		const float fScale = GetThemeAspectRatio() / aspect;
		ASSERT(fScale >= 1);
		return Ceil(fScale * ThemeHeight());
	}
	return Ceil(ThemeHeight());
}

float ScreenDimensions::GetScreenHeight()
{
	if (AreMenusLetterboxed())
		return Ceil(ThemeHeight());
	return GetRawScreenHeight();
}

bool ScreenDimensions::IsPortraitDisplay()
{
	return GetDisplayAspectRatio() < 1;
}

bool ScreenDimensions::PortraitLetterboxMenus()
{
	return LetterboxMetric();
}

bool ScreenDimensions::AreMenusLetterboxed()
{
	return g_bMenusLetterboxed && IsPortraitDisplay() && LetterboxMetric();
}

void ScreenDimensions::SetMenusLetterboxed(bool letterboxed)
{
	g_bMenusLetterboxed = letterboxed;
}

void ScreenDimensions::SetFixedThemeSize(int width, int height)
{
	g_iFixedWidth = width;
	g_iFixedHeight = height;
}

void ScreenDimensions::WindowToScreen(float &x, float &y)
{
	const RectI r = DrawingArea();
	x = (x - r.left) * GetScreenWidth() / static_cast<float>(r.right - r.left);
	y = (y - r.top) * GetRawScreenHeight() / static_cast<float>(r.bottom - r.top);
}

void ScreenDimensions::ScreenToWindow(float &x, float &y)
{
	const RectI r = DrawingArea();
	x = x * static_cast<float>(r.right - r.left) / GetScreenWidth() + r.left;
	y = y * static_cast<float>(r.bottom - r.top) / GetRawScreenHeight() + r.top;
}

void ScreenDimensions::ReloadScreenDimensions()
{
	g_fThemeWidth.Read();
	g_fThemeHeight.Read();
	g_bPortraitLetterboxMenus.Read();
	CheckThemeSize();

	SetFixedThemeSize(THEME != nullptr ? THEME->GetThemeWidth() : 0, THEME != nullptr ? THEME->GetThemeHeight() : 0);
	if (DISPLAY != nullptr)
	{
		const bool fixed = g_iFixedWidth >= 1 && g_iFixedHeight >= 1;
		DISPLAY->SetCenteringAspect(
			fixed ? static_cast<float>(g_iFixedWidth) / static_cast<float>(g_iFixedHeight) : 0.0f);
	}

	const float width = GetScreenWidth();
	const float height = GetScreenHeight();
	const auto set = [](const char *name, float value) { LUA->SetGlobal(name, ToInt(value)); };
	set("SCREEN_WIDTH", width);
	set("SCREEN_HEIGHT", height);
	set("SCREEN_LEFT", 0);
	set("SCREEN_RIGHT", width);
	set("SCREEN_TOP", 0);
	set("SCREEN_BOTTOM", height);
	set("SCREEN_CENTER_X", 0.5f * width);
	set("SCREEN_CENTER_Y", 0.5f * height);
	set("ASPECT_SCALE_FACTOR", (width / height) / GetThemeAspectRatio());
}

// ---- Preferences ----

ScreenSizePreference::ScreenSizePreference(const std::string &name, PreferenceType type, bool isWidth)
	: IPreference(name, type), m_bIsWidth(isWidth)
{
}

// Scripts may ask before any theme is loaded: the size is 0 until then.
float ScreenSizePreference::GetSize() const
{
	if (!ScreenDimensions::HasFixedThemeSize() && (!g_fThemeWidth.IsLoaded() || !g_fThemeHeight.IsLoaded()))
		return 0;
	return m_bIsWidth ? ScreenDimensions::GetScreenWidth() : ScreenDimensions::GetScreenHeight();
}

std::string ScreenSizePreference::ToString() const
{
	return FormatString("%d", ToInt(GetSize()));
}

void ScreenSizePreference::PushValue(lua_State *L) const
{
	LuaPushFloat(L, GetSize());
}

// ---- Lua functions ----

namespace
{
	int GetScreenAspectRatio(lua_State *L)
	{
		float aspect = ScreenDimensions::GetDisplayAspectRatio();
		if (aspect < 1 && LetterboxMetric())
			aspect = ScreenDimensions::GetScreenWidth() / ThemeHeight();
		LuaPushFloat(L, aspect);
		return 1;
	}

	int GetThemeAspectRatio(lua_State *L)
	{
		LuaPushFloat(L, ScreenDimensions::GetThemeAspectRatio());
		return 1;
	}

	int IsPortraitDisplay(lua_State *L)
	{
		LuaPushBool(L, ScreenDimensions::IsPortraitDisplay());
		return 1;
	}

	void LuaRegisterScreenDimensions(lua_State *L)
	{
		lua_register(L, "GetScreenAspectRatio", GetScreenAspectRatio);
		lua_register(L, "GetThemeAspectRatio", GetThemeAspectRatio);
		lua_register(L, "IsPortraitDisplay", IsPortraitDisplay);
	}
}
REGISTER_WITH_LUA_FUNCTION(LuaRegisterScreenDimensions)
