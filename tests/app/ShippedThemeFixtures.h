#pragma once
// Fixtures for the app tests that need a real theme: the shipped themes copied
// into the test folder with a theme manager over them, and on top of that a
// screen manager.

#include <filesystem>
#include <string>

#include "Dialog.h"
#include "LuaScript.h"
#include "ManagerFixtures.h"
#include "OnlineManager.h"
#include "ScreenManager.h"
#include "TestSupport.h"
#include "ThemeManager.h"

// The managers up to the preferences over a folder holding a copy of the
// shipped "Themes", and a theme manager (no theme loaded yet); dialogs only
// count. Theme files written into m_Dir before SetUp are seen from the start.
class ShippedThemesFixture : public TestSupport::PrefsManagerFixture
{
protected:
	ShippedThemesFixture()
	{
		std::filesystem::copy(std::string(KORR_SOURCE_DIR) + "/Themes", m_Dir / "Themes",
			std::filesystem::copy_options::recursive);
	}

	void SetUp() override
	{
		Dialog::SetCountOnly(true);
		TestSupport::PrefsManagerFixture::SetUp();
		THEME = new ThemeManager;
	}

	void TearDown() override
	{
		delete THEME;
		THEME = nullptr;
		TestSupport::PrefsManagerFixture::TearDown();
	}

	// Writes the metrics of a theme in the copy.
	void WriteMetrics(const std::string &sTheme, const std::string &sMetrics) const
	{
		TestSupport::WriteOsFile(m_Dir / ("Themes/" + sTheme + "/metrics.ini"), sMetrics);
	}
};

// ... and a screen manager (MakeScreenManager), with script error dialogs
// answering 0 while it lives.
class ScreenManagerFixture : public ShippedThemesFixture
{
protected:
	void TearDown() override
	{
		delete SCREENMAN;
		SCREENMAN = nullptr;
		delete ONLINE;
		ONLINE = nullptr;
		ShippedThemesFixture::TearDown();
		if (m_bDialogSet)
			SetScriptErrorDialog(m_pOldDialog);
	}

	// Makes the screen manager on the loaded theme.
	void MakeScreenManager()
	{
		SCREENMAN = new ScreenManager;
		m_pOldDialog = SetScriptErrorDialog([](const std::string &, const std::string &) { return 0; });
		m_bDialogSet = true;
	}

	// Runs the manager's update once.
	static void Update(float fDelta = 0.016f) { SCREENMAN->Update(fDelta); }

	static std::string Top()
	{
		return SCREENMAN->GetTopScreen() != nullptr ? SCREENMAN->GetTopScreen()->GetName() : "";
	}

private:
	ScriptErrorDialogFunction m_pOldDialog = nullptr;
	bool m_bDialogSet = false;
};
