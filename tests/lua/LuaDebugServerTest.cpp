// The debugger's socket server, tested as a client on 127.0.0.1.

#include <gtest/gtest.h>

#include "LuaDebugManager.h"
#include "LuaDebugServer.h"
#include "LuaDebugTestSupport.h"
#include "RageUtil.h"
#include "RecentLogLines.h"

using LuaDebugServer = LuaDebugFixture;

TEST(LuaDebugServerAddress, ParsesHostAndPortOnly)
{
	struct Case
	{
		const char *address;
		bool parses;
		const char *host;
		int port;
	};
	const Case cases[] = {
		{"127.0.0.1:8173", true, "127.0.0.1", 8173},
		{"localhost:9000", true, "localhost", 9000},
		{"127.0.0.1:65535", true, "127.0.0.1", 65535},
		{"127.0.0.1:0", false, "", 0},
		{"127.0.0.1:70000", false, "", 0},
		{"127.0.0.1", false, "", 0},
		{"127.0.0.1:", false, "", 0},
		{":8173", false, "", 0},
		{"127.0.0.1:81x", false, "", 0},
	};
	for (const Case &c : cases)
	{
		std::string host;
		int port = 0;
		EXPECT_EQ(LuaDebug::ParseServerAddress(c.address, host, port), c.parses) << c.address;
		if (c.parses)
		{
			EXPECT_EQ(host, c.host);
			EXPECT_EQ(port, c.port);
		}
	}
}

TEST_F(LuaDebugServer, BadAddressesLeaveNoServer)
{
	for (const char *address : {"127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1"})
	{
		TestSupport::RecentLogLines log;
		g_pLuaDebugManager->Start(address, false);
		EXPECT_FALSE(g_pLuaDebugManager->HasServer()) << address;
		EXPECT_EQ(log.Count("LuaDebugger: invalid host/port"), 1) << address;
	}
	TestSupport::RecentLogLines log;
	g_pLuaDebugManager->Start("localhost:8173", false);
	EXPECT_FALSE(g_pLuaDebugManager->HasServer());
	EXPECT_EQ(log.Count("LuaDebugger: listen failed: "), 1);
}

TEST_F(LuaDebugServer, InitializeIsTheFirstMessageWithSeqOne)
{
	StartServer();
	RunScript("x = 1"); // a "thread" event before any client
	ASSERT_TRUE(WaitScriptDone());

	TestSupport::RecentLogLines log;
	DapClient client;
	ASSERT_TRUE(client.Connect(m_port));
	client.Request("initialize");
	std::optional<Json::Value> first = client.Receive();
	ASSERT_TRUE(first.has_value());
	EXPECT_EQ((*first)["command"], "initialize");
	EXPECT_EQ((*first)["seq"], 1);
	EXPECT_EQ((*first)["body"].size(), 7u);
	std::optional<Json::Value> second = client.Receive();
	ASSERT_TRUE(second.has_value());
	EXPECT_EQ((*second)["event"], "initialized");
	EXPECT_EQ((*second)["seq"], 2);
	EXPECT_TRUE(WaitUntil([&] { return log.Count("LuaDebugger: client connected") == 1; }));
}

TEST_F(LuaDebugServer, TwoMessagesInOneWriteAreBothHandled)
{
	StartServer();
	DapClient client;
	ASSERT_TRUE(client.Connect(m_port));
	const std::string a = "{\"seq\":1,\"type\":\"request\",\"command\":\"initialize\"}";
	const std::string b = "{\"seq\":2,\"type\":\"request\",\"command\":\"threads\"}";
	client.SendRaw("Content-Length: " + std::to_string(a.size()) + "\r\n\r\n" + a + "Content-Length: " +
		       std::to_string(b.size()) + "\r\n\r\n" + b);
	std::optional<Json::Value> threads = client.WaitForResponse("threads");
	ASSERT_TRUE(threads.has_value());
	EXPECT_EQ((*threads)["seq"], 3);
}

TEST_F(LuaDebugServer, BadInputEndsTheConnectionWithTerminated)
{
	StartServer();
	struct Case
	{
		std::string bytes;
		const char *warning;
	};
	const Case cases[] = {
		{std::string(1024, 'x'), "LuaDebugger: too big request header"},
		{"Content-Length: " + std::to_string(10000001 - 24) + "\r\n\r\n", "LuaDebugger: too big request"},
		{"Content-Length: 2\r\n\r\n42", "LuaDebugger: invalid request body"},
		{"Content-Length: x\r\n\r\n", "LuaDebugger: invalid request header"},
		// 2^32 + 2: not read as 2, which would take "{}" as the body and go on.
		{"Content-Length: 4294967298\r\n\r\n{}", "LuaDebugger: invalid request header"},
	};
	for (const Case &c : cases)
	{
		TestSupport::RecentLogLines log;
		DapClient client;
		ASSERT_TRUE(WaitUntil([&] { return g_pLuaDebugManager != nullptr && client.Connect(m_port); }));
		client.SendRaw(c.bytes);
		std::optional<Json::Value> terminated = client.WaitForEvent("terminated");
		ASSERT_TRUE(terminated.has_value()) << c.warning;
		EXPECT_EQ((*terminated)["seq"], 1);
		EXPECT_TRUE(client.WaitClosed());
		EXPECT_TRUE(WaitUntil([&] { return log.Count("LuaDebugger: client disconnected") == 1; }));
		EXPECT_EQ(log.Count(c.warning), 1) << c.warning;
	}
}

TEST_F(LuaDebugServer, DeeplyNestedBodyIsDroppedAndTheConnectionGoesOn)
{
	StartServer();
	DapClient client;
	ConnectAndInitialize(client);
	TestSupport::RecentLogLines log;
	// One well-framed message whose body nests 1,000 arrays.
	ASSERT_TRUE(client.SendRaw(TestSupport::ReadOsFile(TestSupport::FixturePath("repro/luadebug_nested_array_1000.bin"))));
	EXPECT_TRUE(client.Call("threads")["success"].asBool());
	EXPECT_EQ(log.Count("LuaDebugger: request body nested too deeply"), 1);
	EXPECT_EQ(log.Count("LuaDebugger: client disconnected"), 0);
	for (const Json::Value &skipped : client.Skipped())
		EXPECT_NE(skipped["type"], "response") << skipped;
}

TEST_F(LuaDebugServer, SecondClientIsRefusedAndTheNextStartsAtSeqOne)
{
	StartServer();
	DapClient first;
	ConnectAndInitialize(first);

	DapClient second;
	ASSERT_TRUE(second.Connect(m_port)); // accepted by the system, closed by the server
	EXPECT_TRUE(second.WaitClosed());

	first.Call("disconnect");
	EXPECT_TRUE(first.WaitForEvent("terminated").has_value());
	EXPECT_TRUE(first.WaitClosed());

	DapClient third;
	std::optional<Json::Value> response;
	ASSERT_TRUE(WaitUntil([&] {
		if (!third.Connect(m_port))
			return false;
		third.Request("initialize");
		response = third.Receive(0.5);
		return response.has_value();
	}));
	EXPECT_EQ((*response)["command"], "initialize");
	EXPECT_EQ((*response)["seq"], 1);
}

TEST_F(LuaDebugServer, PausedStartStopsAtEntryAndEvaluates)
{
	StartServer(true);
	RunScript("done = 1\n");
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_FALSE(m_scriptDone.load());

	DapClient client;
	ASSERT_TRUE(client.Connect(m_port));
	client.Request("initialize");
	std::optional<Json::Value> stopped = client.WaitForEvent("stopped");
	ASSERT_TRUE(stopped.has_value());
	EXPECT_EQ((*stopped)["body"]["reason"], "entry");
	Json::Value args;
	args["expression"] = "1+2";
	EXPECT_EQ(client.Call("evaluate", args)["body"]["result"], "3");
	client.Call("continue");
	EXPECT_TRUE(WaitScriptDone());
	EXPECT_EQ(GlobalText("done"), "1");
}

TEST_F(LuaDebugServer, StoppingWithAClientSendsTerminatedAndResumesTheScript)
{
	StartServer(true);
	RunScript("a = 1\nb = 2\n");
	DapClient client;
	ASSERT_TRUE(client.Connect(m_port));
	client.Request("initialize");
	// "entry" when the script stopped first, else "pause" when it stops.
	std::optional<Json::Value> stopped = client.WaitForEvent("stopped");
	ASSERT_TRUE(stopped.has_value());

	LuaDebugManager::DestroyGlobal();
	EXPECT_TRUE(client.WaitForEvent("terminated").has_value());
	EXPECT_TRUE(WaitScriptDone());
	EXPECT_EQ(GlobalText("b"), "2");
}

TEST_F(LuaDebugServer, CommandLineOptions)
{
	LuaDebugManager::DestroyGlobal();
	auto start = [](std::vector<std::string> args) {
		std::vector<char *> argv;
		for (std::string &arg : args)
			argv.push_back(arg.data());
		SetCommandLineArguments(static_cast<int>(argv.size()), argv.data());
		LuaDebugManager::CreateFromCommandLine();
	};
	start({"korrindale", "--lua-debugger-paused"});
	EXPECT_EQ(g_pLuaDebugManager, nullptr);

	start({"korrindale", "--LUA-DEBUGGER=127.0.0.1:0"});
	ASSERT_NE(g_pLuaDebugManager, nullptr); // the manager stays without a server
	EXPECT_FALSE(g_pLuaDebugManager->HasServer());
	LuaDebugManager::DestroyGlobal();

	const int port = FindFreePort();
	start({"korrindale", "--LUA-DEBUGGER=127.0.0.1:" + std::to_string(port)});
	ASSERT_NE(g_pLuaDebugManager, nullptr);
	EXPECT_TRUE(g_pLuaDebugManager->HasServer());
	DapClient client;
	EXPECT_TRUE(client.Connect(port));
	LuaDebugManager::DestroyGlobal();

	start({"korrindale"});
	EXPECT_EQ(g_pLuaDebugManager, nullptr);
	new LuaDebugManager; // for the fixture's tear-down
}

TEST_F(LuaDebugServer, ShutdownWithoutAClientResumesAPausedScript)
{
	StartServer(true);
	RunScript("a = 1\nb = 2\n");
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_FALSE(m_scriptDone.load());
	// The engine is freed only after the resumed thread has left the hook.
	LuaDebugManager::DestroyGlobal();
	EXPECT_TRUE(WaitScriptDone());
	EXPECT_EQ(GlobalText("b"), "2");
}
