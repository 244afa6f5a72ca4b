#include "ScreenDimensions.h"

#include <algorithm>
#include <cmath>

#include "lua.h"

#include "LuaHelpers.h"
#include "LuaManager.h"
#include "PrefsManager.h"
#include "RageException.h"
#include "RageUtil.h"
#include "ThemeMetric.h"

namespace
{
	ThemeMetric<float> SCREEN_WIDTH("Common", "ScreenWidth");
	ThemeMetric<float> SCREEN_HEIGHT("Common", "ScreenHeight");
	ThemeMetric<bool> PORTRAIT_LETTERBOX_MENUS("Common", "PortraitLetterboxMenus");

	ScreenSizePreference g_ThemeWidth("ThemeWidth", EphemeralImmutable, true);
	ScreenSizePreference g_ThemeHeight("ThemeHeight", EphemeralImmutable, false);

	int g_iFixedWidth = 0;
	int g_iFixedHeight = 0;
	bool g_bMenusLetterboxed = false;

	float AspectRatio()
	{
		return PREFSMAN != nullptr ? PREFSMAN->m_fDisplayAspectRatio.Get() : 16.0f / 9.0f;
	}

	// Rounds up only where floats still hold fractions.
	float Ceil(float x)
	{
		return std::fabs(x) < 8388608.0f ? std::ceil(x) : x;
	}

	float Even(float x)
	{
		const int whole = static_cast<int>(x);
		return static_cast<float>(whole - whole % 2);
	}

	float PortraitWidth()
	{
		return Even(Ceil(std::max(4 * SCREEN_HEIGHT.GetValue() / 3, SCREEN_WIDTH.GetValue())));
	}
}

float ScreenDimensions::GetThemeAspectRatio()
{
	if (HasFixedThemeSize())
		return static_cast<float>(g_iFixedWidth) / g_iFixedHeight;
	return SCREEN_WIDTH.GetValue() / SCREEN_HEIGHT.GetValue();
}

float ScreenDimensions::GetScreenWidth()
{
	if (HasFixedThemeSize())
		return static_cast<float>(g_iFixedWidth);
	const float aspect = AspectRatio();
	const float width = SCREEN_WIDTH.GetValue();
	if (aspect < 1)
		return PortraitWidth();
	if (aspect > width / SCREEN_HEIGHT.GetValue())
	{
		const float scale = aspect / GetThemeAspectRatio();
		ASSERT(scale >= 1);
		return Even(Ceil(scale * width));
	}
	return Even(Ceil(width));
}

float ScreenDimensions::GetRawScreenHeight()
{
	if (HasFixedThemeSize())
		return static_cast<float>(g_iFixedHeight);
	const float aspect = AspectRatio();
	const float height = SCREEN_HEIGHT.GetValue();
	if (aspect < 1)
		return Ceil(PortraitWidth() / aspect);
	if (aspect < SCREEN_WIDTH.GetValue() / height)
	{
		const float scale = GetThemeAspectRatio() / aspect;
		ASSERT(scale >= 1);
		return Ceil(scale * height);
	}
	return Ceil(height);
}

float ScreenDimensions::GetScreenHeight()
{
	if (g_bMenusLetterboxed && AspectRatio() < 1 && PortraitLetterboxMenus())
		return Ceil(SCREEN_HEIGHT.GetValue());
	return GetRawScreenHeight();
}

bool ScreenDimensions::IsPortraitDisplay()
{
	return AspectRatio() < 1;
}

bool ScreenDimensions::HasFixedThemeSize()
{
	return g_iFixedWidth > 0 && g_iFixedHeight > 0;
}

bool ScreenDimensions::PortraitLetterboxMenus()
{
	return PORTRAIT_LETTERBOX_MENUS.IsLoaded() && PORTRAIT_LETTERBOX_MENUS.GetValue();
}

bool ScreenDimensions::AreMenusLetterboxed()
{
	return g_bMenusLetterboxed && AspectRatio() < 1 && PortraitLetterboxMenus();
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

float ScreenSizePreference::GetSize() const
{
	return m_bIsWidth ? ScreenDimensions::GetScreenWidth() : ScreenDimensions::GetScreenHeight();
}

std::string ScreenSizePreference::ToString() const
{
	return IntToString(static_cast<int>(GetSize()));
}

void ScreenSizePreference::PushValue(lua_State *L) const
{
	LuaPushFloat(L, GetSize());
}

namespace
{
	int LuaGetScreenAspectRatio(lua_State *L)
	{
		float aspect = AspectRatio();
		if (aspect < 1 && ScreenDimensions::PortraitLetterboxMenus())
			aspect = ScreenDimensions::GetScreenWidth() / SCREEN_HEIGHT.GetValue();
		LuaPushFloat(L, aspect);
		return 1;
	}

	int LuaGetThemeAspectRatio(lua_State *L)
	{
		LuaPushFloat(L, ScreenDimensions::GetThemeAspectRatio());
		return 1;
	}

	int LuaIsPortraitDisplay(lua_State *L)
	{
		lua_pushboolean(L, ScreenDimensions::IsPortraitDisplay());
		return 1;
	}

	void RegisterGetScreenAspectRatio(lua_State *L) { lua_register(L, "GetScreenAspectRatio", LuaGetScreenAspectRatio); }
	void RegisterGetThemeAspectRatio(lua_State *L) { lua_register(L, "GetThemeAspectRatio", LuaGetThemeAspectRatio); }
	void RegisterIsPortraitDisplay(lua_State *L) { lua_register(L, "IsPortraitDisplay", LuaIsPortraitDisplay); }
}

REGISTER_WITH_LUA_FUNCTION(RegisterGetScreenAspectRatio)
REGISTER_WITH_LUA_FUNCTION(RegisterGetThemeAspectRatio)
REGISTER_WITH_LUA_FUNCTION(RegisterIsPortraitDisplay)
