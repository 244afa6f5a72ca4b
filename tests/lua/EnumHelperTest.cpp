#include "LuaTestFixture.h"

#include "EnumHelper.h"
#include "PlayerNumber.h"

namespace
{
// Reads argument 1 as a PlayerNumber and returns its number (-1: invalid).
int ReadPlayer(lua_State *L)
{
	PlayerNumber pn;
	Enum::Check<PlayerNumber>(L, 1, pn);
	lua_pushinteger(L, pn == PlayerNumber_Invalid ? -1 : static_cast<int>(pn));
	return 1;
}
} // namespace

using EnumHelperTest = LuaFixture;

TEST_F(EnumHelperTest, EnumerationTablesInLua)
{
	EXPECT_EQ(Eval("PlayerNumber[1] .. ',' .. PlayerNumber[2]"), "PlayerNumber_P1,PlayerNumber_P2");
	EXPECT_EQ(Eval("#PlayerNumber"), "2");
	EXPECT_EQ(Eval("debug.getmetatable(PlayerNumber).name"), "PlayerNumber");
	EXPECT_EQ(Eval("debug.getmetatable(PlayerNumber).reverse.p2"), "1");
	EXPECT_EQ(Eval("debug.getmetatable(PlayerNumber).__type()"), "Enum");
	EXPECT_EQ(Eval("debug.getmetatable(PlayerNumber).__index == Enum"), "true");
}

TEST_F(EnumHelperTest, CheckAcceptsNamesInAnyCaseAndNumbers)
{
	lua_State *L = LUA->Get();
	lua_register(L, "ReadPlayer", ReadPlayer);
	LUA->Release(L);
	struct Case
	{
		const char *szArgument;
		const char *szExpected;
	};
	const Case aCases[] = {
		{"'PlayerNumber_P2'", "1"}, {"'p1'", "0"}, {"'P2'", "1"}, {"1", "1"}, {"nil", "-1"},
	};
	for (const Case &c : aCases)
		EXPECT_EQ(Eval(std::string("ReadPlayer(") + c.szArgument + ")"), c.szExpected) << c.szArgument;
	EXPECT_NE(Run("ReadPlayer('P3')").find("Expected PlayerNumber; got \"P3\""), std::string::npos);
	EXPECT_NE(Run("ReadPlayer({})").find("Expected PlayerNumber; got table"), std::string::npos);
}

TEST_F(EnumHelperTest, NamesAndTheirLimits)
{
	EXPECT_EQ(PlayerNumberToString(PLAYER_1), "P1");
	EXPECT_EQ(PlayerNumberToString(PlayerNumber_Invalid), "");
	EXPECT_EQ(StringToPlayerNumber("p2"), PLAYER_2);
	EXPECT_EQ(StringToPlayerNumber("P3"), PlayerNumber_Invalid);
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(PlayerNumberToString(NUM_PlayerNumber), ::testing::ExitedWithCode(1),
		    "Value 2 cannot be a string with value 2! Enum hint: P1");
	EXPECT_EXIT(PlayerNumberToString(static_cast<PlayerNumber>(-1)), ::testing::ExitedWithCode(1),
		    "Value -1 cannot be negative for enums! Enum hint: P1");
	EXPECT_EXIT(PlayerNumberToString(static_cast<PlayerNumber>(4)), ::testing::ExitedWithCode(1),
		    "Value 4 is past the invalid value 3! Enum hint: P1");
}
