#pragma once
// A Debug Adapter Protocol client for the debugger tests, and a fixture with
// a Lua manager, a debugger manager and scripts run on a worker thread (a
// stopped script blocks its thread inside the hook). Every wait is bounded.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "RageFileManager.h"
#include "TestSupport.h"

struct lua_State;

class DapClient
{
public:
	DapClient() = default;
	~DapClient();
	DapClient(const DapClient &) = delete;
	DapClient &operator=(const DapClient &) = delete;

	bool Connect(int port);
	void Close();
	bool SendRaw(const std::string &bytes);
	// Frames and sends a request; returns its "seq".
	int Request(const std::string &command, const Json::Value &arguments = Json::Value());
	bool SendMessage(const Json::Value &message);

	// The next message, or none after the time-out (or when the server closed).
	std::optional<Json::Value> Receive(double seconds = 3.0);
	// The first message that passes the test, skipping others (kept in Skipped()).
	std::optional<Json::Value> WaitFor(const std::function<bool(const Json::Value &)> &test, double seconds = 3.0);
	std::optional<Json::Value> WaitForEvent(const std::string &event, double seconds = 3.0);
	std::optional<Json::Value> WaitForResponse(const std::string &command, double seconds = 3.0);
	// Sends a request and waits for its response.
	Json::Value Call(const std::string &command, const Json::Value &arguments = Json::Value());
	// True when the server closes the connection within the time.
	bool WaitClosed(double seconds = 3.0);

	const std::vector<Json::Value> &Skipped() const { return m_skipped; }

private:
	bool ReadMore(double seconds);

	int m_fd = -1;
	int m_nextSeq = 1;
	bool m_closed = false;
	std::string m_buffer;
	std::vector<Json::Value> m_skipped;
};

class LuaDebugFixture : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	// Starts the server on 127.0.0.1 and a free port; returns the port.
	int StartServer(bool paused = false);
	// Connects a client and completes "initialize" (checking the answer).
	void ConnectAndInitialize(DapClient &client, bool linesStartAt1 = true);

	// Runs a chunk on a worker thread with a borrowed Lua thread.
	void RunScript(const std::string &script, const std::string &chunkName = "@/test.lua");
	bool WaitScriptDone(double seconds = 3.0);
	std::string ScriptError() const { return m_scriptError; }
	// Reads a global on the test thread once the script is done.
	std::string GlobalText(const std::string &name);

	int m_port = 0;
	std::thread m_script;
	std::atomic<bool> m_scriptDone{false};
	std::string m_scriptError;
};

bool WaitUntil(const std::function<bool()> &test, double seconds = 3.0);
// A port of 127.0.0.1 that was free a moment ago.
int FindFreePort();

// A mounted script folder, a server and an initialised client.
class LuaDebugSession : public LuaDebugFixture
{
protected:
	void SetUp() override
	{
		LuaDebugFixture::SetUp();
		FILEMAN = new RageFileManager("");
		ASSERT_TRUE(FILEMAN->Mount("dir", m_dir.Path(), "/Scripts/"));
		StartServer();
		ConnectAndInitialize(m_client);
	}
	void TearDown() override
	{
		LuaDebugFixture::TearDown();
		delete FILEMAN;
		FILEMAN = nullptr;
	}

	// Writes the script as Scripts/test.lua and runs it under that name.
	void Run(const std::string &script)
	{
		TestSupport::WriteOsFile(m_dir / "test.lua", script);
		RunScript(script, "@/Scripts/test.lua");
	}

	Json::Value SetBreakpoints(const Json::Value &breakpoints)
	{
		Json::Value args;
		args["source"]["path"] = m_dir / "test.lua";
		args["breakpoints"] = breakpoints;
		return m_client.Call("setBreakpoints", args);
	}

	static Json::Value Line(int line, const std::string &field = "", const std::string &value = "")
	{
		Json::Value bp;
		bp["line"] = line;
		if (!field.empty())
			bp[field] = value;
		return bp;
	}

	Json::Value WaitStopped()
	{
		std::optional<Json::Value> stopped = m_client.WaitForEvent("stopped");
		EXPECT_TRUE(stopped.has_value());
		return stopped.value_or(Json::Value())["body"];
	}

	// The line of the innermost frame of the stopped thread.
	int StoppedLine(int threadId)
	{
		Json::Value args;
		args["threadId"] = threadId;
		return m_client.Call("stackTrace", args)["body"]["stackFrames"][0]["line"].asInt();
	}

	std::string Evaluate(const std::string &expression, int frameId = 0)
	{
		Json::Value args;
		args["expression"] = expression;
		args["frameId"] = frameId;
		const Json::Value response = m_client.Call("evaluate", args);
		return response["success"].asBool() ? response["body"]["result"].asString()
						     : "error: " + response["message"].asString();
	}

	TestSupport::TempDir m_dir;
	DapClient m_client;
};

inline Json::Value List(std::initializer_list<Json::Value> items)
{
	Json::Value list(Json::arrayValue);
	for (const Json::Value &item : items)
		list.append(item);
	return list;
}
