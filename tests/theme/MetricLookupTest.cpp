#include "ThemeTestFixture.h"

#include "lua.h"

class MetricLookupTest : public ThemeFixture
{
protected:
	// The Lua type name of a metric's pushed value.
	std::string PushedType(const std::string &group, const std::string &name)
	{
		lua_State *L = LUA->Get();
		THEME->PushMetric(L, group, name);
		std::string type = lua_typename(L, lua_type(L, -1));
		lua_pop(L, 1);
		LUA->Release(L);
		return type;
	}
};

TEST_F(MetricLookupTest, ValuesThroughTheChainAndFallbackGroups)
{
	Load("Child");
	struct Case
	{
		const char *group, *name, *expected;
	};
	const Case cases[] = {
		{"ScreenFoo", "Only", "42"},	   // only in the "Fallback" group
		{"ScreenFoo", "FromBase", "base"}, // that group in the base theme
		{"ScreenFoo", "Plus", "5"},	   // a leading "+" is dropped
		{"Common", "OnlyInBase", "1"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(THEME->GetMetric(c.group, c.name).empty() ? std::to_string(THEME->GetMetricI(c.group, c.name))
								      : THEME->GetMetric(c.group, c.name),
			c.expected)
			<< c.group << "::" << c.name;
}

TEST_F(MetricLookupTest, FallbackKeyItselfNeverWalks)
{
	Load("Child");
	EXPECT_TRUE(THEME->HasMetric("ScreenFoo", "Fallback"));
	EXPECT_FALSE(THEME->HasMetric("ScreenBase", "Fallback"));
}

TEST_F(MetricLookupTest, CommandsCompileOtherValuesEvaluate)
{
	Load("Child");
	EXPECT_EQ(PushedType("ScreenFoo", "OnCommand"), "function");
	EXPECT_EQ(PushedType("ScreenFoo", "Plus"), "number");
}

TEST_F(MetricLookupTest, EmptyNamesAnswerQuietlyOrWithAReport)
{
	Load("Child");
	EXPECT_FALSE(THEME->HasMetric("", "Only"));
	EXPECT_TRUE(Dialogs().empty());
	ScriptErrorCatcher catcher;
	EXPECT_EQ(PushedType("", "Only"), "nil");
	EXPECT_EQ(catcher.GetFirstError(),
		"PushMetric:  Attempted to fetch metric with empty group name or empty value name.");
}

TEST_F(MetricLookupTest, MissingMetricIgnoredGivesEmpty)
{
	Load("Child");
	s_iDialogAnswer = ScriptErrorAnswer::Ignore;
	EXPECT_EQ(THEME->GetMetric("ScreenFoo", "Nothing"), "");
	ASSERT_EQ(Dialogs().size(), 1u);
	EXPECT_NE(Dialogs()[0].sMessage.find("Metric \"ScreenFoo::Nothing\" is missing."), std::string::npos);
}

TEST_F(MetricLookupTest, RetryFindsAKeyWrittenMeanwhile)
{
	Load("Child");
	static ThemeFixture *self;
	self = this;
	SetScriptErrorDialog([](const std::string &, const std::string &) {
		self->WriteThemeFile("Themes/Child/metrics.ini", "[ScreenFoo]\nLate=17\n");
		return ScriptErrorAnswer::Retry;
	});
	EXPECT_EQ(THEME->GetMetricI("ScreenFoo", "Late"), 17);
}

TEST_F(MetricLookupTest, SelfNamedFallbackGroupStopsAfterAHundredSteps)
{
	Load("Child");
	EXPECT_FALSE(THEME->HasMetric("SelfLoop", "Anything"));
	EXPECT_TRUE(LogContains("Infinite recursion looking up theme metric \"SelfLoop::Anything\"."));
}

TEST_F(MetricLookupTest, LayerAnswersPerGroupWithBuiltinDefaultsAndOldNames)
{
	Load("Layered");
	// "_fallback" says true, but the built-in default wins for a layered theme.
	EXPECT_FALSE(THEME->GetMetricB("MusicWheel", "ShowRandom"));
	EXPECT_EQ(THEME->GetMetric("Common", "Game"), "wdr");
	EXPECT_EQ(THEME->GetMetricI("ScoreKeeperNormal", "GradeWeightW1"), 3);
	// A group the theme lacks comes from the layer.
	EXPECT_EQ(THEME->GetMetricI("OnlyBaseGroup", "Value"), 7);
	EXPECT_EQ(THEME->GetString("Common", "Base"), "Base text");

	Load("Child");
	EXPECT_TRUE(THEME->GetMetricB("MusicWheel", "ShowRandom"));
}

TEST_F(MetricLookupTest, GradePercentTierFromTheOldTier)
{
	WriteThemeFile("Themes/Layered/metrics.ini",
		"[Global]\nFallbackTheme=\n[PlayerStageStats]\nGradeTier03=93000\n");
	Load("Layered");
	EXPECT_FLOAT_EQ(THEME->GetMetricF("PlayerStageStats", "GradePercentTier03"), 0.93f);
}

TEST_F(MetricLookupTest, StringsWithLineBreaksAndCommonSplits)
{
	Load("Child");
	EXPECT_EQ(THEME->GetString("Common", "Two\nLines"), "First\nSecond");
	EXPECT_EQ(THEME->GetCommonString("Split"), "Left\nRight");
}

TEST_F(MetricLookupTest, PseudoLocalizationLeavesMarkers)
{
	WriteThemeFile("Themes/Child/Languages/en.ini", "[Common]\nMarked=Name? %{count} now\n");
	THEME->SwitchThemeAndLanguage("Child", "en", true);
	EXPECT_EQ(THEME->GetString("Common", "Marked"),
		"\xC3\x91\xC3\xA0\xC3\xA1m\xC3\xA9\xC3\xA9 ? %{count} \xC3\xB1\xC3\xB3\xC3\xB3w");
}
