#pragma once
// The logical screen size in which actors are placed: the theme's nominal
// size widened or heightened to the display's aspect, or the theme's fixed
// size. Published to Lua as the SCREEN_* globals.

#include "Preference.h"

struct lua_State;

namespace ScreenDimensions
{
	float GetThemeAspectRatio();
	float GetScreenWidth();
	// The same value, for objects that keep their own copy (a frame's vanishing
	// point); 0 while no theme size is known.
	float GetScreenWidthCopy();
	float GetScreenHeight();
	// The height before letterboxed menus are taken into account.
	float GetRawScreenHeight();
	bool IsPortraitDisplay();
	bool HasFixedThemeSize();
	bool PortraitLetterboxMenus();
	bool AreMenusLetterboxed();
	void SetMenusLetterboxed(bool letterboxed);
	// The theme's fixed logical size; set when both are above 0. The reload
	// below takes it from the theme manager.
	void SetFixedThemeSize(int width, int height);
	// Window pixels to logical units and back, through the renderer's picture rectangle.
	void WindowToScreen(float &x, float &y);
	void ScreenToWindow(float &x, float &y);
	// Re-reads the metrics and the fixed size, tells the renderer the picture
	// aspect and sets the Lua globals.
	void ReloadScreenDimensions();
	// "DisplayAspectRatio", with values not above 0 taken as 16/9.
	float GetDisplayAspectRatio();
}

// "ThemeWidth" and "ThemeHeight": report the logical size, never set.
class ScreenSizePreference : public IPreference
{
public:
	ScreenSizePreference(const std::string &name, PreferenceType type, bool isWidth);

	void LoadDefault() override {}
	bool SetDefaultFromString(const std::string &) override { return false; }
	std::string ToString() const override;
	void FromString(const std::string &) override {}
	void PushValue(lua_State *L) const override;

private:
	float GetSize() const;
	bool m_bIsWidth;
};
