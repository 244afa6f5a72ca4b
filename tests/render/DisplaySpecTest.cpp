#include <gtest/gtest.h>

#include <string>

#include "lua.h"

#include "DisplaySpec.h"
#include "LuaManager.h"
#include "LuaRunText.h"
#include "LuaScript.h"
#include "RageLog.h"

namespace
{
	class DisplaySpecTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			if (LOG == nullptr)
				LOG = new RageLog;
			LUA = new LuaManager;
			const std::set<DisplayMode> modes = {{1920, 1080, 60.0}, {1280, 720, 59.94}};
			DisplaySpecs specs = {DisplaySpec("a", "Main", modes, DisplayMode{1920, 1080, 60.0}),
					      DisplaySpec("b", "Side", modes, true)};
			lua_State *L = LUA->Get();
			PushDisplaySpecs(L, specs);
			lua_setglobal(L, "specs");
			LUA->Release(L);
		}
		void TearDown() override
		{
			delete LUA;
			LUA = nullptr;
		}

		static std::string Eval(const std::string &expression) { return TestSupport::EvalLuaExpression(expression); }
	};
}

TEST_F(DisplaySpecTest, SpecsAreIndexedCountedAndDescribed)
{
	struct Case
	{
		const char *expression;
		const char *expected;
	};
	const Case cases[] = {
		{"#specs", "2"},
		{"specs[1]:GetId()", "a"},
		{"specs[2]:GetName()", "Side"},
		{"specs[2]:IsVirtual()", "true"},
		{"specs[2]:GetCurrentMode()", "nil"},
		{"specs[1]:GetCurrentMode():GetWidth()", "1920"},
		{"#specs[1]:GetSupportedModes()", "2"},
		{"specs[1]:GetSupportedModes()[1]:GetHeight()", "720"},
		{"specs[1]:GetSupportedModes()[2]:GetRefreshRate()", "60"},
		{"tostring(specs):sub(1, 14)", "DisplaySpecs: "},
	};
	for (const Case &c : cases)
		EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;

	EXPECT_NE(Eval("specs[3]").find("index out of range"), std::string::npos);
	EXPECT_NE(Eval("specs[0]").find("index out of range"), std::string::npos);
	EXPECT_NE(Eval("getmetatable(specs).__len({})").find("`DisplaySpecs` expected"), std::string::npos);
	EXPECT_NE(Eval("specs[1].GetId(specs)").find("DisplaySpec expected"), std::string::npos);
}

TEST_F(DisplaySpecTest, SpecObjectsOutliveTheirContainerVariable)
{
	EXPECT_EQ(Eval("(function() local s = specs[2]; specs = nil; collectgarbage(); collectgarbage(); "
		       "return s:GetName() end)()"),
		"Side");
}
