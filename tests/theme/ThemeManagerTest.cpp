#include "PrefsFixture.h"

#include "ThemeManager.h"
#include "ThemeMetric.h"

namespace
{

	class ThemeTest : public PrefsTest
	{
	protected:
		// Loads INI text written to a file of the temporary folder.
		IniFile Ini(const std::string &text)
		{
			WriteFile("metrics.ini", text);
			IniFile ini;
			EXPECT_TRUE(ini.LoadFromPath("/metrics.ini"));
			return ini;
		}

		void SetUp() override
		{
			PrefsTest::SetUp();
			THEME = new ThemeManager;
		}
		void TearDown() override
		{
			delete THEME;
			THEME = nullptr;
			PrefsTest::TearDown();
		}
	};
}

TEST_F(ThemeTest, MetricLookupFollowsFallbackChains)
{
	const IniFile ini = Ini("[A]\nFallback=\"B\"\n[B]\nFallback=\"C\"\n[C]\nValue=42\n"
				"[Self]\nFallback=\"Self\"\n[Num]\nFallback=7\n[7]\nValue=seven\n"
				"[Broken]\nFallback=nil+\nValue2=x\n");
	struct Case
	{
		const char *group;
		const char *name;
		bool found;
		const char *value;
		const char *reached;
	};
	const Case cases[] = {
		{"A", "Value", true, "42", "C"},
		{"A", "Fallback", true, "\"B\"", "A"},
		{"B", "Fallback", true, "\"C\"", "B"},
		{"C", "Fallback", false, "", "C"}, // never followed through the chain
		{"Num", "Value", true, "seven", "7"},
		{"A", "Missing", false, "", ""},
		{"Nowhere", "Value", false, "", ""},
	};
	for (const Case &c : cases)
	{
		std::string group = c.group, value;
		EXPECT_EQ(THEME->GetMetricRaw(ini, ini, group, c.name, value), c.found) << c.group << "::" << c.name;
		EXPECT_EQ(value, c.value) << c.group << "::" << c.name;
		EXPECT_EQ(group, c.reached) << c.group << "::" << c.name;
	}

	ScriptErrorCatcher catcher;
	std::string group = "Self", value;
	EXPECT_FALSE(THEME->GetMetricRaw(ini, ini, group, "Value", value));
	EXPECT_EQ(catcher.GetFirstError(), "Infinite recursion looking up theme metric \"Self::Value\".");

	// A fallback that does not evaluate ends the chain with a script error.
	group = "Broken";
	EXPECT_FALSE(THEME->GetMetricRaw(ini, ini, group, "Value", value));
	EXPECT_EQ(catcher.GetErrorCount(), 2);
}

TEST_F(ThemeTest, MetricNamesAreCollectedByPrefixAlongTheChain)
{
	const IniFile ini = Ini("[G]\nFallback=\"H\"\nFoo=1\nFooBar=2\nFop=3\nfoo=4\n[H]\nFooBaz=5\n");
	std::set<std::string> names;
	THEME->CollectMetricNamesWithPrefix(ini, "G", "Foo", names);
	EXPECT_EQ(names, (std::set<std::string>{"Foo", "FooBar", "FooBaz"}));

	names.clear();
	THEME->CollectMetricNamesWithPrefix(ini, "H", "", names);
	EXPECT_EQ(names, (std::set<std::string>{"FooBaz"}));
	THEME->CollectMetricNamesWithPrefix(ini, "", "", names);
	EXPECT_EQ(names.size(), 1u);
}

TEST_F(ThemeTest, ThemeInformationComesFromThemeInfoOrDefaults)
{
	WriteFile("Themes/Plain/metrics.ini", "");
	WriteFile("Themes/Named/ThemeInfo.ini", "[ThemeInfo]\nDisplayName=Pretty Name\nAuthor=\n");
	EXPECT_EQ(ThemeManager::GetThemeDisplayName("Plain"), "Plain");
	EXPECT_EQ(ThemeManager::GetThemeAuthor("Plain"), "[unknown author]");
	EXPECT_EQ(ThemeManager::GetThemeDisplayName("Named"), "Pretty Name");
	EXPECT_EQ(ThemeManager::GetThemeAuthor("Named"), "");
	EXPECT_FALSE(ThemeManager::HasNoMetricsFile("Plain"));
	EXPECT_TRUE(ThemeManager::HasNoMetricsFile("Named"));
	EXPECT_EQ(ThemeManager::GetMetricsIniPath("Plain"), "Themes/Plain/metrics.ini");

	EXPECT_EQ(Eval("THEME:IsThemeSelectable('_fallback')"), "false");
}

TEST(ThemeNames, SelectabilityElementNamesAndCategories)
{
	EXPECT_FALSE(ThemeManager::IsThemeSelectable("_fallback"));
	EXPECT_TRUE(ThemeManager::IsThemeSelectable(""));
	EXPECT_TRUE(ThemeManager::IsThemeSelectable("My_Theme"));
	EXPECT_EQ(ThemeManager::MakeElementName("", "arrow"), "arrow");
	EXPECT_EQ(ThemeManager::MakeElementName("ScreenTitle", "arrow"), "ScreenTitle arrow");

	struct Case
	{
		const char *text;
		ThemeElementCategory category;
	};
	const Case cases[] = {
		{"graphics", EC_GRAPHICS}, {"GRAPHICS", EC_GRAPHICS}, {"Lights", EC_LIGHTS},
		{"Graphic", ThemeElementCategory_Invalid}, {"", ThemeElementCategory_Invalid},
		{"Graphics ", ThemeElementCategory_Invalid},
	};
	for (const Case &c : cases)
		EXPECT_EQ(StringToThemeElementCategory(c.text), c.category) << "'" << c.text << "'";
	EXPECT_EQ(ThemeElementCategoryToString(EC_BGANIMATIONS), "BGAnimations");
	EXPECT_EQ(ThemeElementCategoryToString(ThemeElementCategory_Invalid), "");
}

TEST(PseudoLocalize, AccentsAndLengthensLetters)
{
	EXPECT_EQ(PseudoLocalizeText("Name?"), "\xC3\x91\xC3\xA0\xC3\xA1m\xC3\xA9\xC3\xA9 ?");
	EXPECT_EQ(PseudoLocalizeText("ONLINE"), "\xC3\x93\xC3\x93\xC3\x91L\xC3\x8D\xC3\x8D\xC3\x91\xC3\x89\xC3\x89");
	EXPECT_EQ(PseudoLocalizeText("123 xyz \xC3\xA0"), "123 xyz \xC3\xA0");
	EXPECT_EQ(PseudoLocalizeText("Go!"), "G\xC3\xB3\xC3\xB3 !");
}

TEST_F(ThemeTest, RegisteredMetricsReadFromTheLoadedThemeAndClear)
{
	g_pLoadedThemeData = new LoadedThemeData;
	ThemeMetric<float> width("Common", "ScreenWidth");
	EXPECT_FALSE(width.IsLoaded());

	WriteFile("m.ini", "[Base]\nScreenWidth=640+214\n[Common]\nFallback=\"Base\"\n");
	ASSERT_TRUE(g_pLoadedThemeData->iniMetrics.LoadFromPath("/m.ini"));
	// Metrics read only while a theme is current.
	THEME->SetCurThemeName("Plain");
	THEME->ReloadAllMetrics();
	EXPECT_FLOAT_EQ(width.GetValue(), 854.0f);

	THEME->ClearAllMetrics();
	EXPECT_FALSE(width.IsLoaded());

	// A metric made while a theme is current reads itself at once.
	ThemeMetric<float> late("Common", "ScreenWidth");
	EXPECT_TRUE(late.IsLoaded());
}

TEST(ThemeMetricRegistry, ReloadBeforeAnyThemeDoesNothingHarmful)
{
	ThemeManager theme;
	theme.ReloadAllMetrics();
	theme.ClearThemePathCache();
	EXPECT_FALSE(theme.UsesFallbackSupplement());
}
