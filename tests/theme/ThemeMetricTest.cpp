#include "ThemeTestFixture.h"

#include "lua.h"

#include "LocalizedString.h"
#include "ThemeMetric.h"

class ThemeMetricTest : public ThemeFixture
{
};

TEST_F(ThemeMetricTest, BuiltBeforeTheThemeReadAtTheSwitch)
{
	ThemeMetric<int> only("ScreenFoo", "Only");
	ThemeMetric<std::string> game("Common", "Game");
	Load("Child");
	EXPECT_EQ(only.GetValue(), 42);
	EXPECT_EQ(game.GetValue(), "child");
	Load("Layered");
	EXPECT_EQ(game.GetValue(), "wdr");
}

TEST_F(ThemeMetricTest, ReadingBeforeAnyThemeIsAProgramError)
{
	ThemeMetric<int> only("ScreenFoo", "Only");
	EXPECT_EXIT(only.GetValue(), ::testing::ExitedWithCode(1), "ScreenFoo Only");
}

TEST_F(ThemeMetricTest, FunctionValuesAreCalledOnEveryRead)
{
	Load("Child");
	ThemeMetric<int> counter("ScreenBase", "Counter");
	const int first = counter.GetValue();
	EXPECT_EQ(counter.GetValue(), first + 1);

	// Nil keeps the last value.
	ThemeMetric<int> sometimes("ScreenBase", "Sometimes");
	const int odd = sometimes.GetValue();
	EXPECT_EQ(sometimes.GetValue(), odd);
}

TEST_F(ThemeMetricTest, LuaReferenceMetricHoldsTheFunctionUncalled)
{
	Load("Child");
	ThemeMetric<LuaReference> callback("ScreenBase", "Callback");
	EXPECT_EQ(callback.GetValue().ValueType(), LUA_TFUNCTION);
}

TEST_F(ThemeMetricTest, CompositesReadEachElement)
{
	Load("Child");
	ThemeMetric1D<int> list("ScreenFoo", [](size_t i) { return std::string(i == 0 ? "Only" : "Plus"); }, 2);
	EXPECT_EQ(list.GetValue(0), 42);
	EXPECT_EQ(list.GetValue(1), 5);
}

TEST_F(ThemeMetricTest, LocalizedStringFollowsThemeAndLanguage)
{
	LocalizedString greeting("Common", "Greeting");
	EXPECT_EQ(greeting.GetValue(), "Greeting");
	Load("Child");
	EXPECT_EQ(greeting.GetValue(), "Hi");
	LocalizedString copy(greeting);
	Load("Child", "ja");
	EXPECT_EQ(greeting.GetValue(), "Yaa");
	EXPECT_EQ(copy.GetValue(), "Yaa");
}

TEST_F(ThemeMetricTest, UnreadLocalizedStringWarnsEachTime)
{
	Load("Child");
	LocalizedString empty("Common", "");
	EXPECT_EQ(empty.GetValue(), "");
	EXPECT_EQ(empty.GetValue(), "");
	EXPECT_EQ(CountLogLines("Missing translation for  in the en language."), 2);
}

TEST_F(ThemeMetricTest, MissingLocalizedStringIgnoredReadsAsItsNameNotEmpty)
{
	Load("Child");
	LocalizedString missing("Common", "Cannot open \"%s\".");
	LocalizedString twoLines("Common", "Two\nLines");
	LocalizedString emptyOnPurpose("RageUtil", "NumPrefix");
	EXPECT_EQ(missing.GetValue(), "Cannot open \"%s\".");
	EXPECT_EQ(Dialogs().size(), 1u) << "the missing string is still reported";
	EXPECT_EQ(twoLines.GetValue(), "First\nSecond");
	EXPECT_EQ(emptyOnPurpose.GetValue(), "");
}
