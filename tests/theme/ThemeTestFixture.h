#pragma once
// A theme manager over a copy of the fixture themes (mounted at "/" with the
// "dir" driver), the preferences it reads, a renderer stand-in and scripted
// dialog answers.

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "../lua/LuaTestFixture.h"
#include "Dialog.h"
#include "IniFile.h"
#include "LocalizedString.h"
#include "Preference.h"
#include "RageDisplay.h"
#include "RageFileManager.h"
#include "TestSupport.h"
#include "ThemeManager.h"

// Records the centering aspect and answers a chosen picture rectangle.
class FakeDisplay : public RageDisplay
{
public:
	RectI GetCenteringRect() const override { return m_rect; }
	RectI m_rect{0, 0, 854, 480};
};

// Answers of the abort/retry(/ignore) dialogs of the element look-up; empty
// means the null driver's answers (Ignore, and Abort for abort/retry).
std::deque<DialogAnswer> &ScriptedDialogAnswers();
int ScriptedDialogCount();

class ThemeFixture : public LuaFixture
{
protected:
	void SetUp() override
	{
		LuaFixture::SetUp();
		std::filesystem::copy(KORR_TEST_FIXTURES "/themes", m_dir.Path(),
			std::filesystem::copy_options::recursive);
		FILEMAN = new RageFileManager("");
		FILEMAN->Mount("dir", m_dir.Path(), "/");
		DISPLAY = &m_display;
		ScriptedDialogAnswers().clear();
		m_aspect.Set(16.0f / 9.0f);
		new ThemeManager;
	}

	void TearDown() override
	{
		LocalizedString::SetLocalizerFactory(LocalizedStringImplDefault::Create);
		delete THEME;
		DISPLAY = nullptr;
		delete FILEMAN;
		FILEMAN = nullptr;
		LuaFixture::TearDown();
	}

public:
	// Writes a file of the mounted copy and forgets cached listings.
	void WriteThemeFile(const std::string &path, const std::string &text)
	{
		std::filesystem::create_directories(std::filesystem::path(m_dir / path).parent_path());
		TestSupport::WriteOsFile(m_dir / path, text);
		FILEMAN->FlushDirCache("");
	}

protected:
	void Load(const std::string &theme, const std::string &language = "en")
	{
		THEME->SwitchThemeAndLanguage(theme, language, false);
		Dialogs().clear();
	}

	TestSupport::TempDir m_dir;
	FakeDisplay m_display;
	Preference<float> m_aspect{"DisplayAspectRatio", 16.0f / 9.0f};
	Preference<std::string> m_theme{"Theme", "Child"};
	Preference<std::string> m_defaultTheme{"DefaultTheme", "Child"};
	Preference<std::string> m_language{"Language", ""};
};
