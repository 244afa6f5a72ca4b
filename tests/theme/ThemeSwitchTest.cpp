#include "ThemeTestFixture.h"

#include "LocalizedString.h"
#include "ProfileManager.h"
#include "ThemeMetric.h"

class ThemeSwitchTest : public ThemeFixture
{
};

TEST_F(ThemeSwitchTest, SameThemeAndLanguageDoNothing)
{
	Load("Child");
	RecordingSubscriber changes("ThemeChanged");
	Run("ScriptOrder = ''");
	Load("Child");
	EXPECT_EQ(Eval("ScriptOrder"), "");
	EXPECT_TRUE(changes.m_vsMessages.empty());
}

TEST_F(ThemeSwitchTest, ScriptsRunFallbackFirstFoldersBeforeFiles)
{
	Load("Child");
	// Root "Scripts/" is absent; the chain runs "_fallback" (a, B, top) then Child.
	EXPECT_EQ(Eval("ScriptOrder"), "aBtopchild");
	EXPECT_EQ(THEME->GetCurThemeName(), "Child");
}

TEST_F(ThemeSwitchTest, LanguageOnlySwitchRunsNoScripts)
{
	Load("Child");
	Run("ScriptOrder = ''");
	Load("Child", "ja");
	EXPECT_EQ(Eval("ScriptOrder"), "");
	EXPECT_EQ(THEME->GetString("Common", "Greeting"), "Yaa");
}

TEST_F(ThemeSwitchTest, AliasScriptAloneRunsAgain)
{
	Load("Child");
	Run("ScriptOrder = ''; AliasRuns = 0");
	THEME->RunAliasScript();
	EXPECT_EQ(Eval("AliasRuns"), "1");
	EXPECT_EQ(Eval("ScriptOrder"), "");
}

TEST_F(ThemeSwitchTest, UnusableThemeFallsToPreferencesAndIsStored)
{
	m_theme.Set("Layered");
	RecordingSubscriber changes("ThemeChanged");
	Load("_fallback");
	// The "Theme" default is "Child".
	EXPECT_EQ(THEME->GetCurThemeName(), "Child");
	EXPECT_EQ(m_theme.Get(), "Child");
	EXPECT_FALSE(changes.m_vsMessages.empty());
}

TEST_F(ThemeSwitchTest, LastResortIsTheFirstSelectableTheme)
{
	Preference<std::string> *prefs[] = {&m_theme, &m_defaultTheme};
	for (auto *p : prefs)
		p->SetDefaultFromString("Gone");
	m_defaultTheme.Set("AlsoGone");
	Load("Nowhere");
	std::vector<std::string> selectable;
	THEME->GetSelectableThemeNames(selectable);
	EXPECT_EQ(THEME->GetCurThemeName(), selectable[0]);
	EXPECT_EQ(m_defaultTheme.Get(), selectable[0]);
}

TEST_F(ThemeSwitchTest, SetActiveLanguageBroadcastsAndRefreshesStrings)
{
	Load("Child");
	LocalizedString greeting("Common", "Greeting");
	EXPECT_EQ(greeting.GetValue(), "Hi");
	RecordingSubscriber changes("LanguageChanged");
	THEME->SetActiveLanguage("ja");
	EXPECT_EQ(greeting.GetValue(), "Yaa");
	EXPECT_EQ(changes.m_vsMessages.size(), 1u);
}

TEST_F(ThemeSwitchTest, EmptyLanguageMeansTheSystemsOrThePreference)
{
	const char *oldLang = getenv("LANG");
	const std::string saved = oldLang != nullptr ? oldLang : "";
	setenv("LANG", "ja_JP.UTF-8", 1);
	Load("Child", "");
	EXPECT_EQ(THEME->GetCurLanguage(), "ja");
	m_language.Set("en");
	THEME->SetActiveLanguage("");
	EXPECT_EQ(THEME->GetCurLanguage(), "en");
	if (oldLang != nullptr)
		setenv("LANG", saved.c_str(), 1);
	else
		unsetenv("LANG");
}

TEST_F(ThemeSwitchTest, MachineProfileLoadFunctionRunsOnThemeChange)
{
	WriteThemeFile("Themes/Child/metrics.ini",
		"[Profile]\nCustomLoadFunction=function(profile, dir, pn) LoadedFrom = dir; LoadedFor = tostring(pn) end\n");
	PROFILEMAN = new ProfileManager;
	Load("Child");
	EXPECT_EQ(Eval("LoadedFrom"), "/Save/MachineProfile/");
	EXPECT_EQ(Eval("LoadedFor"), "nil");
	delete PROFILEMAN;
	PROFILEMAN = nullptr;
}
