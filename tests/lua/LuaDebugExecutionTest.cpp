// Stopping scripts: breakpoints, conditions, hit counts, logpoints, stepping,
// pausing and disconnecting, driven by a client over the socket while the
// script runs on a worker thread.

#include <gtest/gtest.h>

#include <climits>

#include "LuaDebugManager.h"
#include "LuaDebugTestSupport.h"

using LuaDebugExecution = LuaDebugSession;

TEST_F(LuaDebugExecution, LineBreakpointsReplacePerFileAndLineZeroIsNotInstalled)
{
	Json::Value first = SetBreakpoints(List({Line(2)}));
	Json::Value second = SetBreakpoints(List({Line(0), Line(3)}));
	const Json::Value &answered = second["body"]["breakpoints"];
	ASSERT_EQ(answered.size(), 2u);
	EXPECT_TRUE(answered[0]["verified"].asBool());
	EXPECT_EQ(answered[0]["line"], 0);
	EXPECT_EQ(answered[1]["line"], 3);

	Run("a = 1\nb = 2\nc = 3\nd = 4\n");
	Json::Value stopped = WaitStopped();
	EXPECT_EQ(stopped["reason"], "breakpoint");
	EXPECT_EQ(stopped["hitBreakpointIds"][0], answered[1]["id"]);
	EXPECT_EQ(StoppedLine(stopped["threadId"].asInt()), 3);
	EXPECT_EQ(Evaluate("b"), "2");
	EXPECT_EQ(Evaluate("c"), "nil");
	m_client.Call("continue");
	EXPECT_TRUE(WaitScriptDone());

	Json::Value args;
	args["source"]["path"] = "/nowhere/else.lua";
	args["breakpoints"] = List({Line(1)});
	Json::Value missing = m_client.Call("setBreakpoints", args)["body"]["breakpoints"][0];
	EXPECT_FALSE(missing["verified"].asBool());
	EXPECT_EQ(missing["message"], "Source file not found");
}

TEST_F(LuaDebugExecution, RaisingConditionStopsWithException)
{
	SetBreakpoints(List({Line(2, "condition", "error('boom', 0)")}));
	Run("a = 1\nb = 2\n");
	Json::Value stopped = WaitStopped();
	EXPECT_EQ(stopped["reason"], "exception");
	EXPECT_EQ(stopped["text"], "boom");
	EXPECT_EQ(stopped["description"], "Error evaluating breakpoint");
	m_client.Call("continue");
	EXPECT_TRUE(WaitScriptDone());
}

TEST_F(LuaDebugExecution, HitTargetActsOnEveryThirdMatch)
{
	Json::Value bp = Line(2, "hitCondition", "3");
	bp["logMessage"] = "{i}";
	SetBreakpoints(List({bp}));
	Run("for i = 1, 7 do\nlocal y = i\nend\n");
	ASSERT_TRUE(WaitScriptDone());
	std::optional<Json::Value> out1 = m_client.WaitForEvent("output");
	std::optional<Json::Value> out2 = m_client.WaitForEvent("output");
	ASSERT_TRUE(out1 && out2);
	EXPECT_EQ((*out1)["body"]["output"], "3\n");
	EXPECT_EQ((*out2)["body"]["output"], "6\n");
	EXPECT_EQ((*out1)["body"]["line"], 2);
	EXPECT_EQ((*out1)["body"]["source"]["path"], m_dir / "test.lua");
	EXPECT_FALSE(m_client.WaitForEvent("output", 0.2).has_value());
}

TEST_F(LuaDebugExecution, LogMessageTable)
{
	struct Case
	{
		const char *message;
		const char *output; // null: an error stops the script instead
		const char *error;
	};
	const Case cases[] = {
		{"{x}}}", "5}\n", nullptr},
		{"t={ {x, 2} }", "t={...}\n", nullptr},
		{"{x, 'a'}", "5, \"a\"\n", nullptr},
		{"{{literal}}", "{literal}\n", nullptr},
		{"open {", nullptr, "Unbalanced \"{\""},
		{"close }", nullptr, "Unbalanced \"}\""},
	};
	std::string script = "local x = 5\n";
	Json::Value breakpoints(Json::arrayValue);
	int line = 2;
	for (const Case &c : cases)
	{
		script += "local y = " + std::to_string(line) + "\n";
		breakpoints.append(Line(line++, "logMessage", c.message));
	}
	SetBreakpoints(breakpoints);
	Run(script);
	for (const Case &c : cases)
	{
		std::optional<Json::Value> next = m_client.WaitFor([](const Json::Value &m) {
			return m["event"] == "output" || m["event"] == "stopped";
		});
		ASSERT_TRUE(next.has_value()) << c.message;
		if (c.output != nullptr)
		{
			EXPECT_EQ((*next)["body"]["output"], c.output) << c.message;
			continue;
		}
		EXPECT_EQ((*next)["body"]["reason"], "exception") << c.message;
		EXPECT_EQ((*next)["body"]["text"], c.error) << c.message;
		m_client.Call("continue");
	}
	EXPECT_TRUE(WaitScriptDone());
}

TEST_F(LuaDebugExecution, TwoLogpointsAndABreakpointOnOneLine)
{
	// Two engine paths for one file would install each twice: one mount only.
	SetBreakpoints(List({Line(2, "logMessage", "first"), Line(2, "logMessage", "second {1+1}"), Line(2)}));
	Run("a = 1\nb = 2\n");
	std::vector<std::string> seen;
	for (int i = 0; i < 3; ++i)
	{
		std::optional<Json::Value> next = m_client.WaitFor([](const Json::Value &m) {
			return m["event"] == "output" || m["event"] == "stopped";
		});
		ASSERT_TRUE(next.has_value());
		seen.push_back((*next)["event"] == "output" ? (*next)["body"]["output"].asString()
							    : "stopped:" + (*next)["body"]["reason"].asString());
	}
	EXPECT_EQ(seen, (std::vector<std::string>{"first\n", "second 2\n", "stopped:breakpoint"}));
	m_client.Call("continue");
	EXPECT_TRUE(WaitScriptDone());
}

TEST_F(LuaDebugExecution, StepOverInAndOut)
{
	const char *script =
		"local function c()\n"  // 1
		"  local z = 1\n"       // 2
		"  return z\n"          // 3
		"end\n"                 // 4
		"local function b()\n"  // 5
		"  local y = c()\n"     // 6
		"  return y\n"          // 7
		"end\n"                 // 8
		"local x = b()\n"       // 9
		"x = x + 1\n";          // 10
	SetBreakpoints(List({Line(6)}));
	Run(script);
	const int thread = WaitStopped()["threadId"].asInt();
	EXPECT_EQ(StoppedLine(thread), 6);

	Json::Value args;
	args["threadId"] = thread;
	m_client.Call("stepIn", args);
	EXPECT_EQ(WaitStopped()["reason"], "step");
	// The call event: c is already the innermost frame, at its first line.
	EXPECT_EQ(StoppedLine(thread), 2);
	EXPECT_EQ(m_client.Call("stackTrace", args)["body"]["totalFrames"], 3);

	m_client.Call("next", args); // the line event of that first line
	WaitStopped();
	EXPECT_EQ(StoppedLine(thread), 2);
	m_client.Call("next", args);
	WaitStopped();
	EXPECT_EQ(StoppedLine(thread), 3);

	m_client.Call("stepOut", args);
	WaitStopped();
	EXPECT_EQ(StoppedLine(thread), 7); // back in b, after c returned
	EXPECT_EQ(m_client.Call("stackTrace", args)["body"]["totalFrames"], 2);

	m_client.Call("next", args);
	WaitStopped();
	EXPECT_EQ(StoppedLine(thread), 10); // b returned to the main chunk

	m_client.Call("continue", args);
	EXPECT_TRUE(WaitScriptDone());
}

TEST_F(LuaDebugExecution, DisconnectWithSuspendKeepsTheStop)
{
	SetBreakpoints(List({Line(2)}));
	Run("a = 1\nb = 2\n");
	WaitStopped();
	Json::Value args;
	args["suspendDebuggee"] = true;
	m_client.Call("disconnect", args);
	EXPECT_TRUE(m_client.WaitClosed());
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_FALSE(m_scriptDone.load());

	DapClient next;
	ASSERT_TRUE(WaitUntil([&] { return next.Connect(m_port) && next.Request("initialize") > 0 && next.Receive(0.5); }));
	std::optional<Json::Value> stopped = next.WaitForEvent("stopped");
	ASSERT_TRUE(stopped.has_value());
	EXPECT_EQ((*stopped)["body"]["reason"], "entry");
	next.Call("continue");
	EXPECT_TRUE(WaitScriptDone());
}

TEST_F(LuaDebugExecution, DroppedConnectionClearsBreakpointsAndResumes)
{
	SetBreakpoints(List({Line(3)}));
	m_client.Call("pause");
	Run("a = 1\nb = 2\nc = 3\n");
	EXPECT_EQ(WaitStopped()["reason"], "pause");
	m_client.Close(); // without "disconnect"
	// Stopping at line 3 now would leave the script waiting for good.
	ASSERT_TRUE(WaitScriptDone());
	EXPECT_EQ(GlobalText("c"), "3");
}

TEST_F(LuaDebugExecution, PauseWhileStoppedSendsAnotherStop)
{
	SetBreakpoints(List({Line(1)}));
	Run("a = 1\n");
	WaitStopped();
	m_client.Call("pause");
	EXPECT_EQ(WaitStopped()["reason"], "pause");
	m_client.Call("continue");
	EXPECT_TRUE(WaitScriptDone());
}

TEST_F(LuaDebugExecution, LinesPastTheLuaRangeAreBadRequests)
{
	struct Case
	{
		bool linesStartAt1;
		int line;
		bool accepted;
	};
	const Case cases[] = {
		{true, INT_MAX, true},
		{false, INT_MAX - 1, true},
		{false, INT_MAX, false}, // Lua line 2^31
	};
	for (const Case &c : cases)
	{
		Json::Value args;
		args["linesStartAt1"] = c.linesStartAt1;
		m_client.Call("initialize", args);
		const Json::Value response = SetBreakpoints(List({Line(c.line)}));
		EXPECT_EQ(response["success"].asBool(), c.accepted) << c.line;
		if (c.accepted)
			EXPECT_EQ(response["body"]["breakpoints"][0]["line"], c.line);
		else
			EXPECT_EQ(response["message"], "badRequest");
	}
}

TEST_F(LuaDebugExecution, LinesCountedFromZero)
{
	Json::Value args;
	args["linesStartAt1"] = false;
	m_client.Call("initialize", args);
	const Json::Value answered = SetBreakpoints(List({Line(1)}))["body"]["breakpoints"][0];
	EXPECT_EQ(answered["line"], 1);
	Run("a = 1\nb = 2\nc = 3\n");
	const int thread = WaitStopped()["threadId"].asInt();
	EXPECT_EQ(StoppedLine(thread), 1); // Lua's line 2
	EXPECT_EQ(Evaluate("a"), "1");
	EXPECT_EQ(Evaluate("b"), "nil");
	m_client.Call("continue");
	EXPECT_TRUE(WaitScriptDone());
}
