// A theme asking for another theme from Lua, in the whole program run
// headless: the switch waits for the next frame, then the screens are built
// again in the new theme and the choice is saved.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "ProgramRunFixture.h"
#include "TestSupport.h"

namespace
{
	// Read as a metric while the default theme's first screen loads (in a
	// frame's update): asks for the other theme, after trying two that are
	// refused, and reports the theme in use. No timer either way.
	const char *const SWITCH_SCRIPT = R"(
function SwitchToOtherTheme()
	if not asked then
		asked = true
		local ok, err = pcall(function() THEME:SetTheme("_fallback") end)
		lua.Trace("refused: " .. tostring(err))
		ok, err = pcall(function() THEME:SetTheme("NoSuchTheme") end)
		lua.Trace("refused: " .. tostring(err))
		THEME:SetTheme("OtherTheme")
		lua.Trace("asked for OtherTheme while in " .. THEME:GetCurThemeName())
	end
	return -1
end
)";

	class ThemeChangeRun : public TestSupport::ProgramRunFixture
	{
	protected:
		void SetUp() override
		{
			ProgramRunFixture::SetUp();
			TestSupport::WritePreferences(m_Dir.Path(), TestSupport::HeadlessPreferences("Theme=Korrindale\n"));
		}
	};

	// Position of the text in the log, after the position given; npos when missing.
	size_t After(const std::string &sLog, const std::string &sText, size_t iFrom)
	{
		return iFrom == std::string::npos ? std::string::npos : sLog.find(sText, iFrom);
	}
}

TEST_F(ThemeChangeRun, SetThemeFromLuaRebuildsTheScreensInTheNewThemeAtTheNextFrame)
{
	TestSupport::WriteOsFile(m_Dir / "Themes/Korrindale/Scripts/99 switch.lua", SWITCH_SCRIPT);
	TestSupport::WriteOsFile(m_Dir / "Themes/Korrindale/metrics.ini",
		"[Common]\nInitialScreen=\"ScreenTitleMenu\"\n[ScreenTitleMenu]\nTimerSeconds=SwitchToOtherTheme()\n");
	TestSupport::WriteOsFile(m_Dir / "Themes/OtherTheme/metrics.ini",
		"[Common]\nAfterThemeChangeScreen=\"ScreenOtherTitle\"\n"
		"[ScreenOtherTitle]\nFallback=\"ScreenTitleMenu\"\n");
	TestSupport::WriteOsFile(m_Dir / "Themes/OtherTheme/Scripts/00 hello.lua",
		"lua.Trace('OtherTheme scripts run in ' .. THEME:GetCurThemeName())\n");

	ASSERT_EQ(Run(), 0) << m_Child.Stderr();
	const std::string sLog = Log();
	EXPECT_NE(sLog.find("SetTheme: Invalid Theme: '_fallback'"), std::string::npos) << sLog;
	EXPECT_NE(sLog.find("SetTheme: Invalid Theme: 'NoSuchTheme'"), std::string::npos) << sLog;

	// The request changes nothing during the call: the first screen still
	// shows in the old theme; the next frame switches and rebuilds.
	size_t i = sLog.find("asked for OtherTheme while in Korrindale");
	i = After(sLog, "PushScreen: \"ScreenTitleMenu\"", i);
	i = After(sLog, "ScreenManager::~ScreenManager()", i);
	i = After(sLog, "ThemeManager::SwitchThemeAndLanguage: \"OtherTheme\"", i);
	i = After(sLog, "OtherTheme scripts run in OtherTheme", i);
	i = After(sLog, "ScreenManager::ThemeChanged", i);
	i = After(sLog, "PushScreen: \"ScreenOtherTitle\"", i);
	EXPECT_NE(i, std::string::npos) << sLog;
	// Asked once, switched once.
	size_t iSwitches = 0;
	for (size_t p = sLog.find("SwitchThemeAndLanguage: \"OtherTheme\""); p != std::string::npos;
		 p = sLog.find("SwitchThemeAndLanguage: \"OtherTheme\"", p + 1))
		++iSwitches;
	EXPECT_EQ(iSwitches, 1u);

	const std::string sPrefs = TestSupport::ReadOsFile(m_Dir / "Save/Preferences.ini");
	EXPECT_NE(sPrefs.find("Theme=OtherTheme"), std::string::npos) << sPrefs;
}
