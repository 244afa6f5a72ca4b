#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "lua.h"

#include "LanguageInfo.h"
#include "LuaManager.h"
#include "LuaRunText.h"
#include "LuaScript.h"
#include "RandomGenerator.h"

namespace
{
	class MersenneTwisterTest : public ::testing::Test
	{
	protected:
		void SetUp() override { LUA = new LuaManager; }
		void TearDown() override
		{
			delete LUA;
			LUA = nullptr;
		}

		// tostring of the expression's value, or the error text.
		static std::string Eval(const std::string &expression) { return TestSupport::EvalLuaExpression(expression); }
	};
}

TEST_F(MersenneTwisterTest, RangesAndArgumentErrors)
{
	struct Case
	{
		const char *call;
		const char *expected; // the result, or a part of the error
	};
	const Case cases[] = {
		{"MersenneTwister.Random(4, 4)", "4"},
		{"MersenneTwister.Random(1)", "1"},
		{"MersenneTwister.Random(0)", "interval is empty"},
		{"MersenneTwister.Random(3, 2)", "interval is empty"},
		{"MersenneTwister.Random(1, 2, 3)", "wrong number of arguments"},
		{"MersenneTwister.Random('x')", "number expected"},
	};
	for (const Case &c : cases)
		EXPECT_NE(Eval(c.call).find(c.expected), std::string::npos) << c.call << " gave " << Eval(c.call);

	for (int i = 0; i < 200; ++i)
	{
		const double unit = std::stod(Eval("MersenneTwister.Random()"));
		EXPECT_GE(unit, 0.0);
		EXPECT_LT(unit, 1.0);
		const int value = std::stoi(Eval("MersenneTwister.Random(-2, 3)"));
		EXPECT_GE(value, -2);
		EXPECT_LE(value, 3);
	}
}

TEST_F(MersenneTwisterTest, SeedRepeatsTheSequence)
{
	const std::string draws = "MersenneTwister.Random(1000000) .. ',' .. MersenneTwister.Random()";
	Eval("MersenneTwister.Seed(5)");
	const std::string first = Eval(draws);
	Eval("MersenneTwister.Seed(5)");
	EXPECT_EQ(Eval(draws), first);

	// The Lua seed is the generator's seed.
	RandomGen expected;
	SeedRandomGenerator(expected, 5);
	Eval("MersenneTwister.Seed(5)");
	EXPECT_EQ(Eval("MersenneTwister.Random(4294967) > 0"), "true");
	SeedRandomGenerator(ScriptRandomGenerator, 5);
	EXPECT_EQ(ScriptRandomGenerator(), expected());
}

TEST(RandomGenerators, SeedZeroTakesTheTimeInSeconds)
{
	RandomGen fromClock, fromTime;
	const uint32_t now = static_cast<uint32_t>(time(nullptr));
	SeedRandomGenerator(fromClock);
	SeedRandomGenerator(fromTime, now);
	// Unless the second turned in between, the two sequences agree.
	if (static_cast<uint32_t>(time(nullptr)) == now)
		EXPECT_EQ(fromClock(), fromTime());
}

TEST(LanguageInfo, CodesMapToEnglishNames)
{
	std::vector<const LanguageInfo *> all;
	ListLanguageInfos(all);
	ASSERT_EQ(all.size(), 140u);
	EXPECT_STREQ(all.front()->szIsoCode, "aa");
	EXPECT_STREQ(all.back()->szEnglishName, "Zulu");

	struct Case
	{
		const char *code;
		const char *name; // null: none
	};
	const Case cases[] = {
		{"EN", "English"}, {"en", "English"}, {"zh", nullptr}, {"zh-hans", "Chinese (Simplified)"},
		{"sm", "Samoan"},  {"in", "Indonesian"}, {"iw", "Hebrew"}, {"e", nullptr}, {"", nullptr},
	};
	for (const Case &c : cases)
	{
		const LanguageInfo *found = FindLanguageInfo(c.code);
		EXPECT_STREQ(found != nullptr ? found->szEnglishName : nullptr, c.name) << c.code;
	}
}
