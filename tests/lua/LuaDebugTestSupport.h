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
