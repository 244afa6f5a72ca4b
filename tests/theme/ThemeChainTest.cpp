#include "ThemeTestFixture.h"

#include "FatalErrorCapture.h"
#include "RageUtil.h"

#include <algorithm>

using Chain = std::vector<std::string>;

class ThemeChainTest : public ThemeFixture
{
};

TEST_F(ThemeChainTest, ChainsEndInTheBaseThemeMergedOrAsALayer)
{
	struct Case
	{
		const char *theme;
		Chain chain;
		bool layer;
	};
	const Case cases[] = {
		{"Child", {"Child", "_fallback"}, false},
		// An empty "FallbackTheme" ends the chain; the base theme follows as a layer.
		{"Layered", {"Layered", "_fallback"}, true},
		// A base theme naming a fallback continues; the fallback ends it.
		{"Fixed", {"Fixed", "FixedBase", "_fallback"}, true},
	};
	for (const Case &c : cases)
	{
		THEME->LoadThemeChain(c.theme, "en");
		EXPECT_EQ(THEME->GetThemeChain(), c.chain) << c.theme;
		EXPECT_EQ(THEME->HasFallbackLayer(), c.layer) << c.theme;
	}
}

TEST_F(ThemeChainTest, UninstalledFallbackStaysInTheChain)
{
	WriteThemeFile("Themes/Orphan/metrics.ini", "[Global]\nFallbackTheme=Nowhere\n");
	THEME->LoadThemeChain("Orphan", "en");
	EXPECT_EQ(THEME->GetThemeChain(), (Chain{"Orphan", "Nowhere", "_fallback"}));
	EXPECT_FALSE(THEME->HasFallbackLayer());
}

TEST_F(ThemeChainTest, MutualFallbacksStopAtTwentyNames)
{
	THEME->LoadThemeChain("LoopA", "en");
	const Chain chain = THEME->GetThemeChain();
	// Twenty from the loop, then the base theme as a layer.
	ASSERT_EQ(chain.size(), 21u);
	EXPECT_EQ(chain[19], "LoopB");
	EXPECT_EQ(chain[20], "_fallback");
	EXPECT_TRUE(LogContains("Circular theme fallback references detected."));
}

TEST_F(ThemeChainTest, FirstValidStaticSizeWins)
{
	// A width of 0 is no size; the fallback's valid pair is used.
	THEME->LoadThemeChain("Child", "en");
	EXPECT_EQ(THEME->GetThemeWidth(), 0);
	WriteThemeFile("Themes/Fixed/Static.ini", "[Options]\nThemeWidth=0\nThemeHeight=600\n");
	THEME->LoadThemeChain("Fixed", "en");
	EXPECT_EQ(THEME->GetThemeWidth(), 1280);
	EXPECT_EQ(THEME->GetThemeHeight(), 720);
}

TEST_F(ThemeChainTest, NearerThemeWinsAndBaseSectionsArePresent)
{
	Load("Child");
	EXPECT_EQ(THEME->GetMetric("Common", "Game"), "child");
	EXPECT_EQ(THEME->GetMetricI("OnlyBaseGroup", "Value"), 7);
}

TEST_F(ThemeChainTest, InstalledThemesNeedAMetricsFile)
{
	std::vector<std::string> names;
	THEME->GetThemeNames(names);
	EXPECT_EQ(std::count(names.begin(), names.end(), "NotATheme"), 0);
	EXPECT_TRUE(THEME->DoesThemeExist("child"));
	std::vector<std::string> selectable;
	THEME->GetSelectableThemeNames(selectable);
	EXPECT_EQ(std::count(selectable.begin(), selectable.end(), "_fallback"), 0);
	EXPECT_FALSE(ThemeManager::IsThemeSelectable("_fallback"));
	EXPECT_TRUE(ThemeManager::IsThemeSelectable(""));
}

TEST_F(ThemeChainTest, LanguagesOfTheChain)
{
	WriteThemeFile("Themes/Child/Languages/JA.ini", "[Common]\nX=1\n");
	Load("Child");
	std::vector<std::string> languages;
	THEME->GetLanguages(languages);
	// "en extra.ini" is no language; "ja" and "JA" count once.
	EXPECT_EQ(languages.size(), 2u);
	EXPECT_TRUE(THEME->DoesLanguageExist("JA"));
}

TEST_F(ThemeChainTest, StringFilesOverrideInOrder)
{
	Load("Child");
	// The base language file overrides the extra file; the extra file adds keys.
	EXPECT_EQ(THEME->GetString("Common", "Greeting"), "Hi");
	EXPECT_EQ(THEME->GetString("Common", "ExtraOnly"), "From extra");
	THEME->SetActiveLanguage("ja");
	EXPECT_EQ(THEME->GetString("Common", "Greeting"), "Yaa");
}

TEST_F(ThemeChainTest, MetricOverridesFromTheCommandLine)
{
	const char *argv[] = {"korrindale", "--metric=Common::Extra=\"a=b\"", "--metric=ScreenFoo::Plus=6"};
	SetCommandLineArguments(3, const_cast<char **>(argv));
	Load("Child");
	// Everything after the first "=" past the name is the value.
	EXPECT_EQ(THEME->GetMetric("Common", "Extra"), "a=b");
	EXPECT_EQ(THEME->GetMetricI("ScreenFoo", "Plus"), 6);
	const char *plain[] = {"korrindale"};
	SetCommandLineArguments(1, const_cast<char **>(plain));
}

TEST_F(ThemeChainTest, MalformedMetricOverrideEndsTheProgram)
{
	const char *argv[] = {"korrindale", "--metric=Bad"};
	SetCommandLineArguments(2, const_cast<char **>(argv));
	EXPECT_EXIT(
		{
			TestSupport::ReportFatalErrorsOnStderr();
			THEME->LoadThemeChain("Child", "en");
		},
		::testing::ExitedWithCode(1), "Invalid argument \"--metric=Bad\".");
	const char *plain[] = {"korrindale"};
	SetCommandLineArguments(1, const_cast<char **>(plain));
}
