#include "LuaTestFixture.h"

using LuaGlobalsTest = LuaFixture;

TEST_F(LuaGlobalsTest, NumberAndTextFunctions)
{
	struct Case
	{
		const char *szExpression;
		const char *szExpected;
	};
	const Case aCases[] = {
		{"math.round(2.5)", "3"},
		{"math.round(-2.5)", "-3"},
		{"math.round(1.2345, 2)", "1.23"},
		{"math.round(1250, -2)", "1300"},
		{"math.quantize(7, 5)", "5"},
		{"math.quantize(7.5, 5)", "10"},
		{"math.quantize(3, 0)", "3"},
		{"clamp(5, 10, 0)", "5"},
		{"clamp(-1, 10, 0)", "0"},
		{"clamp(11, 0, 10)", "10"},
		{"scale(5, 0, 10, 0, 100)", "50"},
		{"scale(0.5, 0, 1, 10, 20)", "15"},
		{"ReplaceMarkers('Hi {name}, {x}!', { name = 'Bo' })", "Hi Bo, {x}!"},
		{"ReplaceMarkers('a{b', {})", "a{b"},
		{"ReplaceMarkers('{n}', { n = 5 })", "5"},
		{"ReplaceMarkers('{a{b}', { ['a{b'] = 'key' })", "key"},
		{"ReplaceMarkers('', {})", ""},
	};
	for (const Case &c : aCases)
		EXPECT_EQ(Eval(c.szExpression), c.szExpected) << c.szExpression;
}

TEST_F(LuaGlobalsTest, WrongArgumentsAreLuaErrors)
{
	EXPECT_NE(Run("scale('x', 0, 1, 0, {})").find("bad argument #5 to 'scale'"), std::string::npos);
	EXPECT_NE(Run("math.round('x')").find("bad argument #1 to 'round'"), std::string::npos);
	EXPECT_NE(Run("ReplaceMarkers('x', 5)").find("bad argument #2 to 'ReplaceMarkers'"), std::string::npos);
}

TEST_F(LuaGlobalsTest, BuildIdentification)
{
	EXPECT_EQ(Eval("ProductFamily()"), "Parrowind");
	EXPECT_EQ(Eval("ProductBrand()"), "Korrindale");
	EXPECT_EQ(Eval("ProductID()"), "Korrindale");
	EXPECT_EQ(Eval("ProductVersion()"), KORR_VERSION);
	EXPECT_EQ(Eval("#VersionDate() .. (VersionDate():match('^%d+$') and 'digits' or '')"), "8digits");
	EXPECT_EQ(Eval("VersionTime():match('^%d%d:%d%d:%d%d$') ~= nil"), "true");
	EXPECT_EQ(Eval("BuildVersion() == ProductVersion() .. ' (' .. VersionDate() .. ')'"), "true");
}

TEST_F(LuaGlobalsTest, LogFunctions)
{
	EXPECT_EQ(Run("lua.Trace('trace-line-1') lua.Trace2('tag-only-2') lua.Trace2('tag', 'tagged-3') "
		      "lua.Warn('warned-4') lua.Flush()"),
		  "");
	EXPECT_TRUE(LogContains("trace-line-1"));
	EXPECT_TRUE(LogContains("tag-only-2"));
	EXPECT_TRUE(LogContains("[tag] tagged-3"));
	EXPECT_TRUE(LogContains("WARNING: warned-4"));
	EXPECT_EQ(Eval("package == nil and lua.Trace ~= nil"), "true");
}

TEST_F(LuaGlobalsTest, RunWithThreadVariablesSetsThemForTheCall)
{
	EXPECT_EQ(Eval("select(2, lua.RunWithThreadVariables(function(a) "
		       "return lua.GetThreadVariable('X'), a + lua.GetThreadVariable('Y') end, { X = 1, Y = 2 }, 40))"),
		  "42");
	EXPECT_EQ(Eval("lua.GetThreadVariable('X')"), "nil");
	const std::string sError = Run("lua.RunWithThreadVariables(function() error('inside') end, { X = 1 })");
	EXPECT_NE(sError.find("inside"), std::string::npos);
	EXPECT_EQ(Eval("lua.GetThreadVariable('X')"), "nil") << "restored when the function fails";
}

TEST_F(LuaGlobalsTest, TimeFunctionReturnsResultsAndLogs)
{
	EXPECT_EQ(Eval("lua.TimeFunction('timed-block', function(a, b) return a * b end, 6, 7)"), "42");
	EXPECT_TRUE(LogContains("timed-block took "));
}

TEST_F(LuaGlobalsTest, RemoveCleanupRemovesTheLastEqualEntry)
{
	EXPECT_EQ(Run("f = function() end g = function() end\n"
		      "lua.AddCleanup(f) lua.AddCleanup(g) lua.AddCleanup(f)\n"
		      "lua.RemoveCleanup(f)"),
		  "");
	lua_State *L = LUA->Get();
	lua_getfield(L, LUA_REGISTRYINDEX, "LuaCleanups");
	ASSERT_EQ(lua_objlen(L, -1), 2u);
	lua_rawgeti(L, -1, 1);
	lua_getglobal(L, "f");
	EXPECT_TRUE(lua_rawequal(L, -1, -2));
	lua_rawgeti(L, -3, 2);
	lua_getglobal(L, "g");
	EXPECT_TRUE(lua_rawequal(L, -1, -2));
	lua_settop(L, 0);
	LUA->Release(L);
}
