#include "ScreenDimensions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lua.h"

#include "LuaHelpers.h"
#include "LuaManager.h"
#include "RageDisplay.h"
#include "RageException.h"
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

	float Even(float x)
	{
		const int i = static_cast<int>(x);
		return static_cast<float>(i - i % 2);
	}

	float ThemeWidth() { return g_fThemeWidth.GetValue(); }
	float ThemeHeight() { return g_fThemeHeight.GetValue(); }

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
	const auto *preference = dynamic_cast<Preference<float> *>(IPreference::FindByName("DisplayAspectRatio"));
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

	SetFixedThemeSize(THEME != nullptr ? THEME->GetThemeWidth() : 0, THEME != nullptr ? THEME->GetThemeHeight() : 0);
	if (DISPLAY != nullptr)
	{
		const bool fixed = g_iFixedWidth >= 1 && g_iFixedHeight >= 1;
		DISPLAY->SetCenteringAspect(
			fixed ? static_cast<float>(g_iFixedWidth) / static_cast<float>(g_iFixedHeight) : 0.0f);
	}

	const float width = GetScreenWidth();
	const float height = GetScreenHeight();
	const auto set = [](const char *name, float value) { LUA->SetGlobal(name, static_cast<int>(value)); };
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
	return FormatString("%d", static_cast<int>(GetSize()));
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
