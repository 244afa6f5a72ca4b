// Framing of incoming debugger messages, the strict body parser, the compact
// writer, and how the engine recognises and dispatches requests.

#include <gtest/gtest.h>

#include "LuaDebugMessage.h"
#include "LuaDebugger.h"
#include "LuaDebugTestSupport.h"
#include "LuaManager.h"

using LuaDebug::Message;

TEST(LuaDebugMessage, HeaderTable)
{
	struct Case
	{
		const char *text;
		bool parses;
		int contentLength;
	};
	const Case cases[] = {
		{"Content-Length: 12\r\n\r\n", true, 12},
		{"Content-Length: 0\r\n\r\n", false, 0},
		{"Content-Length: -1\r\n\r\n", false, 0},
		{"Content-Length: abc\r\n\r\n", false, 0},
		{"Other: x\r\n\r\n", false, 0},
		{"Content-Length:5\r\n\r\n", false, 0},
		{"Other: x\r\nContent-Length:5\r\n\r\n", false, 0},
		{"X-Field: 1\r\nContent-Length: 7\r\n\r\n", true, 7},
		{"content-length: 7\r\n\r\n", false, 0},
		{"Content-Length: 3\r\nContent-Length: 9\r\n\r\n", true, 9},
		{"Content-Length: 12\r\n", false, 0},
		{"Content-Length: 10000000\r\n\r\n", true, 10000000},
		{"Content-Length: 10000001\r\n\r\n", false, 0},
		{"Content-Length: 4294967298\r\n\r\n", false, 0},
		{"Content-Length: -4294967294\r\n\r\n", false, 0},
		{"Content-Length: 99999999999999999999999\r\n\r\n", false, 0},
	};
	for (const Case &c : cases)
	{
		LuaDebug::MessageHeader header;
		const std::string text = c.text;
		EXPECT_EQ(LuaDebug::ParseMessageHeader(text.data(), text.size(), header), c.parses) << c.text;
		if (c.parses)
		{
			EXPECT_EQ(header.GetContentLength(), c.contentLength) << c.text;
			EXPECT_EQ(header.GetHeaderLength(), static_cast<int>(text.size())) << c.text;
		}
	}
}

TEST(LuaDebugMessage, BodyIsStrictButIgnoresWhatFollows)
{
	Message out;
	const std::string withNext = "{\"a\":1}Content-Length: 2\r\n\r\n{}";
	EXPECT_TRUE(LuaDebug::ParseMessageBody(out, withNext.data(), withNext.size()));
	EXPECT_EQ(out["a"].asInt(), 1);
	const std::string array = "[1,2]";
	EXPECT_TRUE(LuaDebug::ParseMessageBody(out, array.data(), array.size()));
	for (const std::string bad : {"/*c*/{\"a\":1}", "{\"a\":/*c*/1}", "42", "\"text\"", "{\"a\":", "{'a':1}"})
	{
		LuaDebug::BodyFault fault = LuaDebug::BodyFault::None;
		EXPECT_FALSE(LuaDebug::ParseMessageBody(out, bad.data(), bad.size(), &fault)) << bad;
		EXPECT_EQ(fault, LuaDebug::BodyFault::Invalid) << bad;
	}
	const std::string deep(1000, '[');
	LuaDebug::BodyFault fault = LuaDebug::BodyFault::None;
	EXPECT_FALSE(LuaDebug::ParseMessageBody(out, deep.data(), deep.size(), &fault));
	EXPECT_EQ(fault, LuaDebug::BodyFault::TooDeep);
}

TEST(LuaDebugMessage, WriterIsCompactInKeyOrder)
{
	Message m;
	m["zeta"] = 1;
	m["alpha"]["b"] = "x";
	m["alpha"]["a"] = true;
	EXPECT_EQ(LuaDebug::WriteMessageText(m), "{\"alpha\":{\"a\":true,\"b\":\"x\"},\"zeta\":1}\n");
}

// The engine alone, fed with messages directly.
class LuaDebugDispatch : public LuaDebugFixture
{
protected:
	std::vector<Message> Handle(const std::string &json)
	{
		Message m;
		EXPECT_TRUE(LuaDebug::ParseMessageBody(m, json.data(), json.size())) << json;
		g_debugger->HandleMessage(m);
		std::vector<Message> out;
		Message popped;
		while (g_debugger->PopOutgoingMessage(popped))
			out.push_back(popped);
		return out;
	}
};

TEST_F(LuaDebugDispatch, MessagesThatAreNotRequestsGetNoResponse)
{
	for (const char *json : {"[1,2]", "{\"type\":\"event\",\"seq\":1,\"command\":\"threads\"}",
		     "{\"type\":\"request\",\"seq\":\"1\",\"command\":\"threads\"}",
		     "{\"type\":\"request\",\"seq\":1.5,\"command\":\"threads\"}",
		     "{\"type\":\"request\",\"command\":\"threads\"}"})
		EXPECT_TRUE(Handle(json).empty()) << json;
	EXPECT_EQ(Handle("{\"type\":\"request\",\"seq\":2.0,\"command\":\"threads\"}").size(), 1u);
}

TEST_F(LuaDebugDispatch, UnknownCommandAndBadArguments)
{
	std::vector<Message> out = Handle("{\"type\":\"request\",\"seq\":7,\"command\":\"launch\"}");
	ASSERT_EQ(out.size(), 1u);
	EXPECT_FALSE(out[0]["success"].asBool());
	EXPECT_EQ(out[0]["message"], "unknown command");
	EXPECT_EQ(out[0]["request_seq"], 7);
	EXPECT_EQ(out[0]["command"], "launch");
	EXPECT_EQ(out[0]["seq"], 0);

	out = Handle("{\"type\":\"request\",\"seq\":8,\"command\":\"initialize\",\"arguments\":[1]}");
	ASSERT_EQ(out.size(), 1u);
	EXPECT_EQ(out[0]["message"], "badRequest");

	out = Handle("{\"type\":\"request\",\"seq\":9,\"command\":\"setFunctionBreakpoints\",\"arguments\":"
		     "{\"breakpoints\":[{\"name\":\"f\",\"hitCondition\":\"abc\"}]}}");
	ASSERT_EQ(out.size(), 1u);
	EXPECT_EQ(out[0]["message"], "badRequest");
}

TEST_F(LuaDebugDispatch, InitializeAnswersCapabilitiesThenInitialized)
{
	std::vector<Message> out = Handle("{\"type\":\"request\",\"seq\":1,\"command\":\"initialize\"}");
	ASSERT_EQ(out.size(), 2u);
	EXPECT_TRUE(out[0]["success"].asBool());
	const Json::Value &body = out[0]["body"];
	EXPECT_EQ(body.size(), 7u);
	for (const char *name : {"supportsConfigurationDoneRequest", "supportsFunctionBreakpoints",
		     "supportsConditionalBreakpoints", "supportsHitConditionalBreakpoints", "supportsSetVariable",
		     "supportSuspendDebuggee", "supportsLogPoints"})
		EXPECT_TRUE(body[name].asBool()) << name;
	EXPECT_EQ(out[1]["event"], "initialized");
}

TEST_F(LuaDebugDispatch, RequestsThatNeedAStopSayNotStopped)
{
	for (const char *command : {"next", "stepIn", "stepOut", "stackTrace", "scopes", "variables", "evaluate", "setVariable"})
	{
		std::vector<Message> out =
			Handle(std::string("{\"type\":\"request\",\"seq\":3,\"command\":\"") + command + "\"}");
		ASSERT_EQ(out.size(), 1u) << command;
		EXPECT_EQ(out[0]["message"], "notStopped") << command;
	}
	std::vector<Message> out = Handle("{\"type\":\"request\",\"seq\":4,\"command\":\"continue\"}");
	ASSERT_EQ(out.size(), 2u);
	EXPECT_TRUE(out[0]["success"].asBool());
	EXPECT_EQ(out[1]["event"], "continued");
	EXPECT_EQ(out[1]["body"]["threadId"], 0);

	out = Handle("{\"type\":\"request\",\"seq\":5,\"command\":\"threads\"}");
	ASSERT_EQ(out.size(), 1u);
	EXPECT_EQ(out[0]["body"]["threads"][0]["name"], "No threads");
	EXPECT_EQ(out[0]["body"]["threads"][0]["id"], 0);
}
