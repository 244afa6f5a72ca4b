#include "ThemeTestFixture.h"

#include <vector>

// The "THEME" Lua interface, driven from Lua over the fixture themes.
class ThemeLuaTest : public ThemeFixture
{
protected:
	void SetUp() override
	{
		ThemeFixture::SetUp();
		Load("Child");
		s_vsRequested.clear();
		m_pOldHandler = ThemeManager::GetThemeChangeRequestHandler();
		ThemeManager::SetThemeChangeRequestHandler([](const std::string &name) { s_vsRequested.push_back(name); });
	}

	void TearDown() override
	{
		ThemeManager::SetThemeChangeRequestHandler(m_pOldHandler);
		ThemeFixture::TearDown();
	}

	// The elements of the array an expression gives, joined by commas.
	static std::string Joined(const std::string &expression)
	{
		return Eval("table.concat(" + expression + ", ',')");
	}

	static inline std::vector<std::string> s_vsRequested;
	ThemeManager::ThemeChangeRequestHandler m_pOldHandler = nullptr;
};

TEST_F(ThemeLuaTest, BadArgumentsRaiseScriptErrorsAndChangeNothing)
{
	struct Case
	{
		const char *script;
		const char *error;
	};
	const Case cases[] = {
		{"THEME:GetMetric('', 'Only')", "Cannot fetch metric with empty group name or empty value name."},
		{"THEME:GetMetric('ScreenFoo', '')", "Cannot fetch metric with empty group name or empty value name."},
		{"THEME:GetString('')", "Cannot fetch a string with an empty id."},
		{"THEME:GetString('', 'Greeting')", "Cannot fetch string with empty group name or empty value name."},
		{"THEME:GetString('Common', '')", "Cannot fetch string with empty group name or empty value name."},
		{"THEME:SetTheme('_fallback')", "SetTheme: Invalid Theme: '_fallback'"},
		{"THEME:SetTheme('NoSuchTheme')", "SetTheme: Invalid Theme: 'NoSuchTheme'"},
		{"THEME:SetTheme('NotATheme')", "SetTheme: Invalid Theme: 'NotATheme'"},
		// The Lua library's own argument errors.
		{"THEME:GetMetric()", "string expected, got no value"},
		{"THEME:GetPathG('ScreenFoo')", "bad argument #1 to 'GetPathG' (string expected, got no value)"},
		{"THEME:GetString({})", "string expected, got table"},
		{"THEME:SetTheme()", "string expected, got no value"},
		// The name is read before the group.
		{"THEME:HasMetric('ScreenFoo', {})", "bad argument #1 to 'HasMetric' (string expected, got table)"},
		{"THEME.GetCurThemeName('Child')", "ThemeManager expected"},
	};
	for (const Case &c : cases)
		EXPECT_NE(Run(c.script).find(c.error), std::string::npos) << c.script << " gave: " << Run(c.script);
	EXPECT_TRUE(s_vsRequested.empty());
	EXPECT_EQ(THEME->GetCurThemeName(), "Child");
	// An empty name is no missing metric: nothing was asked about it.
	EXPECT_TRUE(Dialogs().empty());
}

TEST_F(ThemeLuaTest, OneArgumentStringIsACommonStringWithLineBreaks)
{
	EXPECT_EQ(Eval("THEME:GetString('Split')"), "Left\nRight");
	EXPECT_EQ(Eval("THEME:GetString('Split', nil)"), "Left\nRight");
	EXPECT_EQ(Eval("THEME:GetString('Common', 'Split')"), "Left::Right");
	EXPECT_EQ(Eval("THEME:HasString('Split')"), "true");
	EXPECT_EQ(Eval("THEME:HasString('Common', 'Split')"), "true");
	EXPECT_EQ(Eval("THEME:HasString('Common', 'Nothing')"), "false");
	EXPECT_EQ(Eval("THEME:HasString('', 'Split')"), "false");
}

TEST_F(ThemeLuaTest, MetricsAreEvaluatedThroughFallbackGroups)
{
	EXPECT_EQ(Eval("THEME:GetMetric('ScreenFoo', 'Only') + 1"), "43");
	EXPECT_EQ(Eval("THEME:HasMetric('ScreenFoo', 'Only')"), "true");
	EXPECT_EQ(Eval("THEME:HasMetric('ScreenFoo', 'Nothing')"), "false");
	EXPECT_EQ(Eval("THEME:HasMetric('', 'Only')"), "false");
}

TEST_F(ThemeLuaTest, DefaultLanguageIsStoredWithoutSwitching)
{
	RecordingSubscriber changes("LanguageChanged");
	EXPECT_EQ(Eval("THEME:GetDefaultLanguage()"), "en"); // empty preference: the current code
	EXPECT_EQ(Eval("THEME:SetDefaultLanguage('ja') == THEME"), "true");
	EXPECT_EQ(Eval("THEME:GetDefaultLanguage()"), "ja");
	EXPECT_EQ(m_language.Get(), "ja");
	EXPECT_EQ(Eval("THEME:GetCurLanguage() .. THEME:GetActiveLanguage()"), "enen");
	EXPECT_EQ(changes.m_vsMessages.size(), 1u);
}

TEST_F(ThemeLuaTest, ActiveLanguageSwitchesStringsAndChains)
{
	EXPECT_EQ(Eval("THEME:SetActiveLanguage('ja'):GetString('Greeting')"), "Yaa");
	EXPECT_EQ(THEME->GetCurLanguage(), "ja");
	EXPECT_EQ(Eval("THEME:DoesLanguageExist('ja')"), "true");
	EXPECT_EQ(Eval("THEME:DoesLanguageExist('xx')"), "false");
}

TEST_F(ThemeLuaTest, OptionalElementMissAsksNothing)
{
	const int before = ScriptedDialogCount();
	EXPECT_EQ(Eval("THEME:GetPathG('A', 'B', true)"), "");
	EXPECT_EQ(ScriptedDialogCount(), before);
	ScriptedDialogAnswers() = {DialogAnswer_Ignore};
	EXPECT_EQ(Eval("THEME:GetPathG('A', 'C')"), "/Themes/_fallback/Graphics/_missing.png");
	EXPECT_EQ(ScriptedDialogCount(), before + 1);
}

TEST_F(ThemeLuaTest, ElementPathsByCategory)
{
	EXPECT_EQ(Eval("THEME:GetPathG('ScreenFoo', 'bar')"), "/Themes/Child/Graphics/ScreenFoo bar.png");
	EXPECT_EQ(Eval("THEME:GetPathS('ScreenFoo', 'nothing', true)"), "");
	EXPECT_EQ(Eval("THEME:GetPathB('ScreenFoo', 'in')"), "/Themes/Child/BGAnimations/ScreenFoo in/default.lua");
	EXPECT_EQ(Eval("THEME:GetPathO('ScreenFoo', 'nothing', true)"), "");
	EXPECT_EQ(Eval("select('#', THEME:GetPathInfoB('ScreenFoo', 'in'))"), "3");
	EXPECT_EQ(Eval("table.concat({THEME:GetPathInfoB('ScreenFoo', 'in')}, '|')"),
		"/Themes/Child/BGAnimations/ScreenFoo in/default.lua|ScreenFoo|in");
}

TEST_F(ThemeLuaTest, NamesInGroupComeFromMainTablesElseTheFallbackLayer)
{
	EXPECT_EQ(Joined("THEME:GetMetricNamesInGroup('ScreenFoo')"), "Fallback,OnCommand,Plus");
	EXPECT_EQ(Eval("THEME:GetMetricNamesInGroup('NoSuchGroup')"), "nil");
	EXPECT_EQ(Eval("THEME:GetStringNamesInGroup('NoSuchGroup')"), "nil");

	// "Layered" ends its chain before "_fallback", which becomes a layer of its own.
	Load("Layered");
	ASSERT_TRUE(THEME->HasFallbackLayer());
	EXPECT_EQ(Joined("THEME:GetMetricNamesInGroup('Common')"), "ScreenHeight,ScreenWidth");
	EXPECT_EQ(Joined("THEME:GetMetricNamesInGroup('MusicWheel')"), "ShowRandom");
	EXPECT_EQ(Joined("THEME:GetStringNamesInGroup('RageUtil')"), "NumNd,NumPrefix,NumRd,NumSt,NumTh");
}

TEST_F(ThemeLuaTest, ThemeInformation)
{
	EXPECT_EQ(Eval("THEME:GetCurThemeName()"), "Child");
	EXPECT_EQ(Eval("THEME:GetCurrentThemeDirectory()"), "Themes/Child/");
	EXPECT_EQ(Joined("THEME:get_theme_fallback_list()"), "Child,_fallback");
	EXPECT_EQ(Eval("THEME:GetThemeDisplayName() .. '/' .. THEME:GetThemeAuthor()"), "Child/[unknown author]");
	WriteThemeFile("Themes/Child/ThemeInfo.ini", "[ThemeInfo]\nDisplayName=Kid\nAuthor=Someone\n");
	EXPECT_EQ(Eval("THEME:GetThemeDisplayName() .. '/' .. THEME:GetThemeAuthor()"), "Kid/Someone");

	EXPECT_EQ(Eval("#THEME:GetSelectableThemeNames() == THEME:GetNumSelectableThemes()"), "true");
	EXPECT_EQ(Eval("THEME:GetSelectableThemeNames()[1]:sub(1, 1) ~= '_'"), "true");
	const struct
	{
		const char *name;
		const char *exists;
		const char *selectable;
	} themes[] = {
		{"Child", "true", "true"},
		{"cHILD", "true", "true"},
		{"_fallback", "true", "false"},
		{"NotATheme", "false", "false"},
		{"Nowhere", "false", "false"},
	};
	for (const auto &t : themes)
	{
		EXPECT_EQ(Eval(std::string("THEME:DoesThemeExist('") + t.name + "')"), t.exists) << t.name;
		EXPECT_EQ(Eval(std::string("THEME:IsThemeSelectable('") + t.name + "')"), t.selectable) << t.name;
	}
}

TEST_F(ThemeLuaTest, ScreenDimensionsAreTheDrawingArea)
{
	m_display.m_rect = {0, 0, 1920, 1080};
	EXPECT_EQ(Joined("THEME:GetScreenDimensions()"), "1920,1080");
	m_display.m_rect = {240, 0, 1680, 1080}; // bars left and right
	EXPECT_EQ(Joined("THEME:GetScreenDimensions()"), "1440,1080");
}

TEST_F(ThemeLuaTest, SetThemeOnlyRequestsTheChange)
{
	EXPECT_EQ(Eval("select('#', THEME:SetTheme('Layered'))"), "0");
	EXPECT_EQ(s_vsRequested, std::vector<std::string>{"Layered"});
	EXPECT_EQ(THEME->GetCurThemeName(), "Child");
}

TEST_F(ThemeLuaTest, RunLuaScriptsRunsMatchingFilesAndGivesTheMaskBack)
{
	// The root "Scripts/" folder, once for each theme of the chain.
	WriteThemeFile("Scripts/root.lua", "RootRuns = (RootRuns or 0) + 1");
	EXPECT_EQ(Eval("THEME:RunLuaScripts('root.lua')"), "root.lua");
	EXPECT_EQ(Eval("RootRuns"), "2");
	EXPECT_EQ(THEME->GetCurThemeName(), "Child");
}

TEST_F(ThemeLuaTest, ReloadMetricsKeepsTheTheme)
{
	WriteThemeFile("Themes/Child/metrics.ini", "[Common]\nGame=\"child\"\n[ScreenFoo]\nPlus=7\n");
	EXPECT_EQ(Run("THEME:ReloadMetrics()"), "");
	EXPECT_EQ(Eval("THEME:GetMetric('ScreenFoo', 'Plus')"), "7");
	EXPECT_EQ(Eval("tostring(THEME):match('^ThemeManager %(') ~= nil"), "true");
}
