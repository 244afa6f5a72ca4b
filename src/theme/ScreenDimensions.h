#pragma once
// The logical screen size in theme units: the theme's nominal size from the
// metrics "Common" "ScreenWidth" and "ScreenHeight", widened or heightened
// to the display's aspect ratio (the preference "DisplayAspectRatio"), or
// a fixed size the theme sets outright.

#include "Preference.h"

namespace ScreenDimensions
{
	float GetThemeAspectRatio();
	float GetScreenWidth();
	float GetRawScreenHeight();
	float GetScreenHeight();
	bool IsPortraitDisplay();
	bool HasFixedThemeSize();
	bool PortraitLetterboxMenus();
	bool AreMenusLetterboxed();
	void SetMenusLetterboxed(bool letterboxed);
	// The theme's fixed logical size; set when both are above 0.
	void SetFixedThemeSize(int width, int height);
}

// A read-only preference reporting the logical screen width or height.
class ScreenSizePreference : public IPreference
{
public:
	ScreenSizePreference(const std::string &name, PreferenceType type, bool isWidth)
		: IPreference(name, type), m_bIsWidth(isWidth)
	{
	}

	void LoadDefault() override {}
	bool SetDefaultFromString(const std::string &) override { return false; }
	std::string ToString() const override;
	void FromString(const std::string &) override {}
	void PushValue(lua_State *L) const override;

private:
	float GetSize() const;
	bool m_bIsWidth;
};
