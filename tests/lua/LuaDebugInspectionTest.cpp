// Looking at a stopped script: threads, frames, scopes, variables, evaluation
// and assignment, and the numbering of reference ids within one stop.

#include <gtest/gtest.h>

#include "LuaDebugTestSupport.h"
#include "LuaManager.h"

namespace
{
	class LuaDebugInspection : public LuaDebugSession
	{
	protected:
		// Runs the script with a breakpoint on the line and waits for the stop.
		int StopAt(const std::string &script, int line)
		{
			SetBreakpoints(List({Line(line)}));
			Run(script);
			m_thread = WaitStopped()["threadId"].asInt();
			return m_thread;
		}

		Json::Value StackTrace(int levels = 0)
		{
			Json::Value args;
			args["threadId"] = m_thread;
			args["levels"] = levels;
			return m_client.Call("stackTrace", args)["body"];
		}

		Json::Value Variables(int reference)
		{
			Json::Value args;
			args["variablesReference"] = reference;
			return m_client.Call("variables", args)["body"]["variables"];
		}

		static const Json::Value *Named(const Json::Value &variables, const std::string &name)
		{
			for (const Json::Value &v : variables)
				if (v["name"] == name)
					return &v;
			return nullptr;
		}

		void Continue()
		{
			m_client.Call("continue");
			EXPECT_TRUE(WaitScriptDone());
		}

		int m_thread = 0;
	};

	const char *THREE_LEVELS =
		"local up = 10\n"                     // 1
		"local function inner(a)\n"           // 2
		"  local b = a + up\n"                // 3
		"  return b\n"                        // 4
		"end\n"                               // 5
		"local function middle() return inner(1) + 0 end\n" // 6
		"result = middle()\n";                // 7
}

TEST_F(LuaDebugInspection, FramesScopesAndNumberingAfterAReset)
{
	StopAt(THREE_LEVELS, 4);
	const Json::Value trace = StackTrace();
	EXPECT_EQ(trace["totalFrames"], 3);
	ASSERT_EQ(trace["stackFrames"].size(), 3u);
	// Globals 1, References 2, then the frames.
	EXPECT_EQ(trace["stackFrames"][0]["id"], 3);
	EXPECT_EQ(trace["stackFrames"][1]["id"], 4);
	EXPECT_EQ(trace["stackFrames"][2]["id"], 5);
	EXPECT_EQ(trace["stackFrames"][0]["name"], "inner");
	EXPECT_EQ(trace["stackFrames"][0]["line"], 4);
	EXPECT_EQ(trace["stackFrames"][0]["source"]["path"], m_dir / "test.lua");

	Json::Value args;
	args["frameId"] = 3;
	const Json::Value scopes = m_client.Call("scopes", args)["body"]["scopes"];
	ASSERT_EQ(scopes.size(), 3u);
	EXPECT_EQ(scopes[0]["name"], "Locals");
	EXPECT_EQ(scopes[0]["variablesReference"], 6);
	EXPECT_EQ(scopes[1]["name"], "Upvalues");
	EXPECT_EQ(scopes[1]["variablesReference"], 7);
	EXPECT_EQ(scopes[2]["name"], "Globals");
	EXPECT_EQ(scopes[2]["variablesReference"], 1);
	EXPECT_TRUE(scopes[2]["expensive"].asBool());

	const Json::Value locals = Variables(6);
	ASSERT_NE(Named(locals, "b"), nullptr);
	EXPECT_EQ((*Named(locals, "b"))["value"], "11");
	EXPECT_EQ((*Named(locals, "b"))["type"], "number");
	EXPECT_EQ((*Named(locals, "a"))["presentationHint"]["kind"], "property");
	EXPECT_EQ((*Named(Variables(7), "up"))["value"], "10");

	// "levels" 1 still counts every level.
	const Json::Value one = StackTrace(1);
	EXPECT_EQ(one["stackFrames"].size(), 1u);
	EXPECT_EQ(one["totalFrames"], 3);

	// The middle frame has no upvalue scope of its own? It has: inner.
	args["frameId"] = 5; // the main chunk: no upvalues
	EXPECT_EQ(m_client.Call("scopes", args)["body"]["scopes"].size(), 2u);
	Continue();
	EXPECT_EQ(GlobalText("result"), "11");
}

TEST_F(LuaDebugInspection, EvaluateListsSeveralResultsAndTables)
{
	StopAt("local s = 'a\\nb\\200'\nlocal t = {10, 20, x = 1}\nlocal z = 0\n", 3);
	EXPECT_EQ(Evaluate("s", 3), "\"a\\nb\\200\"");

	Json::Value args;
	args["expression"] = "1, 'two', {}";
	args["frameId"] = 3;
	const Json::Value body = m_client.Call("evaluate", args)["body"];
	EXPECT_EQ(body["result"], "1, \"two\", {...}");
	EXPECT_EQ(body["type"], "number, string, table");
	const Json::Value entries = Variables(body["variablesReference"].asInt());
	ASSERT_EQ(entries.size(), 3u);
	EXPECT_EQ(entries[0]["name"], "1");
	EXPECT_EQ(entries[2]["name"], "3");
	EXPECT_EQ(entries[2]["value"], "{...}");
	EXPECT_NE(entries[2]["variablesReference"], 0);

	args["expression"] = "t";
	const int tableRef = m_client.Call("evaluate", args)["body"]["variablesReference"].asInt();
	const Json::Value fields = Variables(tableRef);
	EXPECT_EQ(fields.size(), 3u);
	EXPECT_EQ((*Named(fields, "x"))["value"], "1");

	EXPECT_EQ(Evaluate("nosuch(", 3).rfind("error: ", 0), 0u);
	args["frameId"] = 999;
	EXPECT_EQ(m_client.Call("evaluate", args)["message"], "no such frame");
	Continue();
}

TEST_F(LuaDebugInspection, AssignmentsReachTheScript)
{
	StopAt("local x = 1\nlocal y = 2\nresult = x .. ',' .. y\n", 3);
	// A statement sets the local; an expression of the frame sees it.
	EXPECT_EQ(Evaluate("x = 5", 3), "");
	EXPECT_EQ(Evaluate("x", 3), "5");

	Json::Value args;
	args["frameId"] = 3;
	const int locals = m_client.Call("scopes", args)["body"]["scopes"][0]["variablesReference"].asInt();
	args.clear();
	args["variablesReference"] = locals;
	args["name"] = "y";
	args["value"] = "(";
	Json::Value response = m_client.Call("setVariable", args);
	EXPECT_FALSE(response["success"].asBool());
	args["value"] = "'seven'";
	response = m_client.Call("setVariable", args);
	EXPECT_EQ(response["body"]["value"], "\"seven\"");
	args["name"] = "missing";
	EXPECT_EQ(m_client.Call("setVariable", args)["message"], "no such variable");
	Continue();
	EXPECT_EQ(GlobalText("result"), "5,seven");
}

TEST_F(LuaDebugInspection, EvaluatingLeavesShadowedLocalsAlone)
{
	// Two locals named x: evaluating must not give the outer one the inner's value.
	StopAt("local x = 1\nlocal function outer() return x end\nlocal x = 2\nresult = outer() .. ',' .. x\n", 4);
	EXPECT_EQ(Evaluate("x", 3), "2");
	Continue();
	EXPECT_EQ(GlobalText("result"), "1,2");
}

TEST_F(LuaDebugInspection, ThreadsListsTheStoppedThread)
{
	StopAt("a = 1\nb = 2\n", 2);
	const Json::Value threads = m_client.Call("threads")["body"]["threads"];
	ASSERT_EQ(threads.size(), 1u);
	EXPECT_EQ(threads[0]["id"], m_thread);
	EXPECT_EQ(threads[0]["name"], "Thread " + std::to_string(m_thread));
	Continue();
}

// A program thread that asks for the Lua lock while a script is stopped waits
// past the mutex's deadlock time-out and gets it once the script goes on.
TEST_F(LuaDebugInspection, SlowWaitForTheLuaLockOutlastsAStop)
{
	StopAt("a = 1\nb = 2\n", 2);
	std::atomic<bool> got{false};
	std::thread waiter([&] {
		lua_State *L = LUA->Get();
		got = true;
		LUA->Release(L);
	});
	std::this_thread::sleep_for(std::chrono::seconds(12));
	EXPECT_FALSE(got.load());
	m_client.Call("continue");
	EXPECT_TRUE(WaitUntil([&] { return got.load(); }, 5));
	waiter.join();
	EXPECT_TRUE(WaitScriptDone());
}
