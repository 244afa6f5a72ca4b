#include "LuaTestFixture.h"

#include <cmath>

#include "LuaHelpers.h"

using LuaHelpersTest = LuaFixture;

TEST_F(LuaHelpersTest, ReadersConvertAsLuaDoes)
{
	lua_State *L = LUA->Get();
	std::string s;
	int i = -1;
	unsigned u = 0;
	bool b = true;

	lua_pushinteger(L, 5);
	EXPECT_TRUE(LuaReadString(L, s, -1));
	EXPECT_EQ(s, "5");
	EXPECT_EQ(lua_type(L, -1), LUA_TSTRING) << "the slot itself becomes a string";
	lua_newtable(L);
	s = "old";
	EXPECT_FALSE(LuaReadString(L, s, -1));
	EXPECT_EQ(s, "");

	struct IntCase
	{
		const char *szLua;
		int iExpected;
	};
	for (IntCase c : {IntCase{"2.9", 2}, IntCase{"-2.9", -2}, IntCase{"'12'", 12}, IntCase{"'abc'", 0}, IntCase{"{}", 0}})
	{
		luaL_dostring(L, (std::string("return ") + c.szLua).c_str());
		EXPECT_TRUE(LuaReadInt(L, i, -1));
		EXPECT_EQ(i, c.iExpected) << c.szLua;
		lua_pop(L, 1);
	}
	lua_pushinteger(L, -1);
	LuaReadUnsigned(L, u, -1);
	EXPECT_EQ(u, 0xFFFFFFFFu);
	lua_pushnil(L);
	LuaReadBool(L, b, -1);
	EXPECT_FALSE(b);
	lua_settop(L, 0);
	LUA->Release(L);
}

TEST_F(LuaHelpersTest, PushesKeepValuesExact)
{
	lua_State *L = LUA->Get();
	LuaPushString(L, std::string("a\0b", 3));
	size_t iLen = 0;
	lua_tolstring(L, -1, &iLen);
	EXPECT_EQ(iLen, 3u);
	LuaPushUInt64(L, 0x8000000000000000ull);
	EXPECT_EQ(lua_tonumber(L, -1), 9223372036854775808.0);
	LuaPushUnsigned(L, 0xFFFFFFFFu);
	EXPECT_EQ(lua_tonumber(L, -1), 4294967295.0);
	lua_settop(L, 0);
	LUA->Release(L);
}

TEST_F(LuaHelpersTest, ArraysReadUpToTheFirstHole)
{
	lua_State *L = LUA->Get();
	luaL_dostring(L, "return { 'a', nil, 'c' }");
	std::vector<std::string> vs = {"kept"};
	LuaReadStringArray(L, vs);
	EXPECT_EQ(vs, (std::vector<std::string>{"kept", "a"}));
	lua_pop(L, 1);

	luaL_dostring(L, "return { true }");
	std::vector<bool> vb(3, true);
	LuaReadBoolArray(L, vb);
	EXPECT_EQ(vb, (std::vector<bool>{true, false, false}));
	lua_pop(L, 1);

	LuaPushBoolArray(L, {false, true});
	lua_setglobal(L, "flags");
	EXPECT_EQ(lua_gettop(L), 0);
	LUA->Release(L);
	EXPECT_EQ(Eval("#flags .. tostring(flags[1]) .. tostring(flags[2])"), "2falsetrue");
}

TEST_F(LuaHelpersTest, ReadingAnArrayFromANonTableIsALuaError)
{
	lua_State *L = LUA->Get();
	lua_pushcfunction(L, [](lua_State *p) -> int {
		std::vector<std::string> vs;
		LuaReadStringArray(p, vs);
		return 0;
	});
	lua_pushinteger(L, 3);
	std::string sError;
	EXPECT_FALSE(LuaRunFunctionOnStack(L, sError, 1, 0, false));
	EXPECT_NE(sError.find("table expected, got number"), std::string::npos) << sError;
	LUA->Release(L);
}

TEST_F(LuaHelpersTest, ValuesFunctionReturnsItsValues)
{
	lua_State *L = LUA->Get();
	lua_pushstring(L, "one");
	lua_pushinteger(L, 2);
	LuaMakeValuesFunction(L, 2);
	EXPECT_EQ(lua_gettop(L), 1);
	lua_setglobal(L, "values");
	LUA->Release(L);
	EXPECT_EQ(Eval("select(1, values()) .. select(2, values())"), "one2");
}
