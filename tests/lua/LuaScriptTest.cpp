#include "LuaTestFixture.h"

using LuaScriptTest = LuaFixture;

TEST_F(LuaScriptTest, ReportedFailureGivesPrefixMessageAndTraceback)
{
	RecordingSubscriber errors("ScriptError");
	lua_State *L = LUA->Get();
	std::string sCompileError;
	ASSERT_TRUE(LuaLoadScript(L, "local speed = 42\nerror('boom-reported')", "@Scripts/fail.lua", sCompileError));
	std::string sError = "Prefix: ";
	EXPECT_FALSE(LuaRunFunctionOnStack(L, sError, 0, 2, true));
	EXPECT_EQ(lua_gettop(L), 2);
	EXPECT_TRUE(lua_isnil(L, -1) && lua_isnil(L, -2));
	lua_settop(L, 0);
	LUA->Release(L);

	EXPECT_EQ(sError.rfind("Prefix: Scripts/fail.lua:2: boom-reported", 0), 0u) << sError;
	EXPECT_NE(sError.find("\nScripts/fail.lua:2: main(speed = 42)"), std::string::npos) << sError;
	ASSERT_EQ(errors.m_vsMessages.size(), 1u);
	EXPECT_EQ(errors.m_vsMessages[0], sError);
	EXPECT_TRUE(LogContains("WARNING: Prefix: Scripts/fail.lua:2: boom-reported"));
	EXPECT_TRUE(Dialogs().empty());
}

TEST_F(LuaScriptTest, UnreportedFailureReplacesTheErrorText)
{
	RecordingSubscriber errors("ScriptError");
	lua_State *L = LUA->Get();
	luaL_loadstring(L, "error('quiet-failure')");
	std::string sError = "Prefix: ";
	EXPECT_FALSE(LuaRunFunctionOnStack(L, sError, 0, 0, false));
	EXPECT_EQ(lua_gettop(L), 0);
	LUA->Release(L);
	EXPECT_EQ(sError.rfind("[string \"error('quiet-failure')\"]:1: quiet-failure\n", 0), 0u) << sError;
	EXPECT_TRUE(errors.m_vsMessages.empty());
	EXPECT_FALSE(LogContains("quiet-failure"));
}

TEST_F(LuaScriptTest, ArgumentsAndResultsPassThrough)
{
	lua_State *L = LUA->Get();
	luaL_loadstring(L, "local a, b = ... return a + b, a * b");
	lua_pushinteger(L, 3);
	lua_pushinteger(L, 4);
	std::string sError;
	ASSERT_TRUE(LuaRunFunctionOnStack(L, sError, 2, LUA_MULTRET, true));
	ASSERT_EQ(lua_gettop(L), 2);
	EXPECT_EQ(lua_tointeger(L, 1), 7);
	EXPECT_EQ(lua_tointeger(L, 2), 12);
	lua_settop(L, 0);
	LUA->Release(L);
}

TEST_F(LuaScriptTest, OnlyCleanupsAddedDuringTheFailedCallRun)
{
	EXPECT_EQ(Run("ran = {}\n"
		      "lua.AddCleanup(function() ran[#ran+1] = 'before' end)"),
		  "");
	EXPECT_NE(Run("lua.AddCleanup(function() ran[#ran+1] = 'first' end)\n"
		      "lua.AddCleanup(function() error('cleanup-broke') end)\n"
		      "error('main failure')"),
		  "");
	EXPECT_EQ(Eval("table.concat(ran, ',')"), "first");
	EXPECT_TRUE(LogContains("WARNING: Lua cleanup failed: "));
	EXPECT_TRUE(LogContains("cleanup-broke"));
	// The two cleanups of the failed call are gone; the earlier one stays.
	lua_State *L = LUA->Get();
	lua_getfield(L, LUA_REGISTRYINDEX, "LuaCleanups");
	EXPECT_EQ(lua_objlen(L, -1), 1u);
	lua_pop(L, 1);
	LUA->Release(L);
}

TEST_F(LuaScriptTest, CompileErrorOfAScriptIsReportedWhenAsked)
{
	RecordingSubscriber errors("ScriptError");
	lua_State *L = LUA->Get();
	std::string sError = "Loading: ";
	EXPECT_FALSE(LuaRunScript(L, "this is not lua", "broken", sError, 0, 1, true));
	EXPECT_EQ(lua_gettop(L), 1);
	lua_settop(L, 0);
	LUA->Release(L);
	EXPECT_EQ(sError.rfind("Loading: [string \"broken\"]:1:", 0), 0u) << sError;
	EXPECT_EQ(errors.m_vsMessages.size(), 1u);
}

TEST_F(LuaScriptTest, ExpressionFailuresAreReportedWithTheExpression)
{
	RecordingSubscriber errors("ScriptError");
	lua_State *L = LUA->Get();
	EXPECT_FALSE(LuaRunExpression(L, "1 +", ""));
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_pop(L, 1);
	EXPECT_TRUE(LuaRunExpression(L, "1 + 2", "Metric::Name"));
	EXPECT_EQ(lua_tointeger(L, -1), 3);
	lua_pop(L, 1);
	LUA->Release(L);
	ASSERT_EQ(errors.m_vsMessages.size(), 1u);
	EXPECT_EQ(errors.m_vsMessages[0].rfind("Lua runtime error parsing \"1 +\": ", 0), 0u);
}

TEST_F(LuaScriptTest, CommandStringsBecomeLua)
{
	struct Case
	{
		const char *szCommands;
		bool bLegacy;
		const char *szLua;
	};
	const Case aCases[] = {
		{"diffuse,#FF000080;x,+10", false, "return function(self)\n\tself:diffuse(1,0,0,0.501961)\n\tself:x(10)\nend\n"},
		{"PlayCommand,Off", true, "return function(self)\n\tparent = self:GetParent();\n\tself:playcommand('Off')\nend\n"},
		{"settext,it's", true, "return function(self)\n\tparent = self:GetParent();\n\tself:settext('it\\'s')\nend\n"},
		{"diffuse,#FF0000", false, "return function(self)\n\tself:diffuse(1,0,0,1)\nend\n"},
		{"diffuse,#XYZ", false, "return function(self)\n\tself:diffuse(1,1,1,1)\nend\n"},
		{" zoom ,0.5,2", false, "return function(self)\n\tself:zoom(0.5,2)\nend\n"},
		{"settext,'a;b';sleep,1", false, "return function(self)\n\tself:settext('a;b')\n\tself:sleep(1)\nend\n"},
		{"%function(self) end", false, "return function(self) end"},
		{"\033LuaQ", false, "\033LuaQ"},
	};
	for (const Case &c : aCases)
		EXPECT_EQ(LuaCommandStringToLua(c.szCommands, c.bLegacy), c.szLua) << c.szCommands;
}

TEST_F(LuaScriptTest, CompiledCommandRunsOnItsSelf)
{
	lua_State *L = LUA->Get();
	LuaCompileCommandString(L, "x,5;y,+7", "cmd", false);
	ASSERT_TRUE(lua_isfunction(L, -1));
	luaL_dostring(L, "t = {} function t:x(v) self.vx = v end function t:y(v) self.vy = v end return t");
	lua_call(L, 1, 0);
	LUA->Release(L);
	EXPECT_EQ(Eval("t.vx + t.vy"), "12");
}

TEST_F(LuaScriptTest, CommandThatDoesNotCompileLeavesNilAndWarns)
{
	lua_State *L = LUA->Get();
	LuaCompileCommandString(L, "%function(", "bad-command", false);
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_pop(L, 1);
	LUA->Release(L);
	EXPECT_TRUE(LogContains("WARNING: Compiling \"return function(\": "));
	EXPECT_TRUE(Dialogs().empty());
}

TEST_F(LuaScriptTest, TracebackListsLocalsOfEachLevel)
{
	const std::string sError = Run("local function inner(depth)\n"
				       "  local label = 'deep'\n"
				       "  error('traced')\n"
				       "end\n"
				       "local function outer() local count = 3 inner(count) end\n"
				       "outer()");
	EXPECT_NE(sError.find("test\"]:3: inner(depth = 3,label = deep)"), std::string::npos) << sError;
	EXPECT_NE(sError.find("test\"]:5: outer(count = 3)"), std::string::npos) << sError;
	EXPECT_NE(sError.find("\n[C]: error()"), std::string::npos) << sError;
}

TEST_F(LuaScriptTest, CatcherCountsErrorsSilently)
{
	RecordingSubscriber errors("ScriptError");
	{
		ScriptErrorCatcher catcher;
		EXPECT_EQ(ReportScriptError("caught-one", "LUA_ERROR", true), ScriptErrorAnswer::Ignore);
		ReportScriptError("caught-two");
		ReportScriptErrorFmt("caught-%d", 3);
		EXPECT_EQ(catcher.GetErrorCount(), 3);
		EXPECT_EQ(catcher.GetFirstError(), "caught-one");
	}
	EXPECT_TRUE(errors.m_vsMessages.empty());
	EXPECT_TRUE(Dialogs().empty());
	EXPECT_TRUE(LogContains("Script error (caught): caught-two"));
	EXPECT_FALSE(LogContains("WARNING: caught-two"));
}

TEST_F(LuaScriptTest, AbortOfferAsksTheDialogWithTheErrorType)
{
	s_iDialogAnswer = ScriptErrorAnswer::Retry;
	EXPECT_EQ(ReportScriptError("Missing element", "MISSING_ELEMENT", true), ScriptErrorAnswer::Retry);
	ASSERT_EQ(Dialogs().size(), 1u);
	EXPECT_EQ(Dialogs()[0].sMessage, "Missing element  Correct this and click Retry, or Cancel to break.");
	EXPECT_EQ(Dialogs()[0].sId, "MISSING_ELEMENT");
	EXPECT_EQ(ReportScriptError("No dialog wanted"), ScriptErrorAnswer::OK);
	EXPECT_EQ(Dialogs().size(), 1u);
}

namespace
{
// Fails while handling "ScriptError", which must not be broadcast again.
class FailingErrorHandler : public MessageSubscriber
{
public:
	FailingErrorHandler() { SubscribeToMessage("ScriptError"); }
	~FailingErrorHandler() override { UnsubscribeAll(); }
	void HandleMessage(const Message &) override
	{
		++m_iCalls;
		ReportScriptError("error-inside-handler");
	}
	int m_iCalls = 0;
};
} // namespace

TEST_F(LuaScriptTest, ErrorInsideScriptErrorHandlerIsLoggedNotBroadcast)
{
	FailingErrorHandler handler;
	ReportScriptError("outer-error");
	EXPECT_EQ(handler.m_iCalls, 1);
	EXPECT_TRUE(LogContains("WARNING: error-inside-handler"));
	EXPECT_TRUE(LogContains("WARNING: outer-error"));
}

TEST_F(LuaScriptTest, LuaReportScriptErrorDefaults)
{
	RecordingSubscriber errors("ScriptError");
	EXPECT_EQ(Run("lua.ReportScriptError()"), "");
	EXPECT_EQ(Run("lua.ReportScriptError('from-lua', {})"), "");
	ASSERT_EQ(errors.m_vsMessages.size(), 2u);
	EXPECT_EQ(errors.m_vsMessages[0], "Script error occurred.");
	EXPECT_EQ(errors.m_vsMessages[1], "from-lua");
}
