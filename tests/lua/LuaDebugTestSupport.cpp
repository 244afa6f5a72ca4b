#include "LuaDebugTestSupport.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "lua.h"
#include "lauxlib.h"

#include "LuaDebugManager.h"
#include "LuaDebugMessage.h"
#include "LuaManager.h"
#include "RecentLogLines.h"

bool WaitUntil(const std::function<bool()> &test, double seconds)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (std::chrono::steady_clock::now() < deadline)
	{
		if (test())
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return test();
}

DapClient::~DapClient() { Close(); }

bool DapClient::Connect(int port)
{
	Close();
	m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_port = htons(static_cast<uint16_t>(port));
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	m_closed = false;
	m_buffer.clear();
	m_nextSeq = 1;
	return ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
}

void DapClient::Close()
{
	if (m_fd >= 0)
		::close(m_fd);
	m_fd = -1;
}

bool DapClient::SendRaw(const std::string &bytes)
{
	size_t sent = 0;
	while (sent < bytes.size())
	{
		const ssize_t put = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
		if (put <= 0)
			return false;
		sent += static_cast<size_t>(put);
	}
	return true;
}

bool DapClient::SendMessage(const Json::Value &message)
{
	const std::string text = LuaDebug::WriteMessageText(message);
	return SendRaw("Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text);
}

int DapClient::Request(const std::string &command, const Json::Value &arguments)
{
	Json::Value message;
	const int seq = m_nextSeq++;
	message["seq"] = seq;
	message["type"] = "request";
	message["command"] = command;
	if (!arguments.isNull())
		message["arguments"] = arguments;
	SendMessage(message);
	return seq;
}

bool DapClient::ReadMore(double seconds)
{
	if (m_fd < 0 || m_closed)
		return false;
	pollfd entry{m_fd, POLLIN, 0};
	if (::poll(&entry, 1, static_cast<int>(seconds * 1000)) <= 0)
		return false;
	char chunk[65536];
	const ssize_t got = ::recv(m_fd, chunk, sizeof(chunk), 0);
	if (got <= 0)
	{
		m_closed = true;
		return false;
	}
	m_buffer.append(chunk, static_cast<size_t>(got));
	return true;
}

std::optional<Json::Value> DapClient::Receive(double seconds)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	for (;;)
	{
		LuaDebug::MessageHeader header;
		if (LuaDebug::ParseMessageHeader(m_buffer.data(), m_buffer.size(), header))
		{
			const size_t length = static_cast<size_t>(header.GetHeaderLength() + header.GetContentLength());
			if (m_buffer.size() >= length)
			{
				Json::Value message;
				LuaDebug::ParseMessageBody(message, m_buffer.data() + header.GetHeaderLength(),
					static_cast<size_t>(header.GetContentLength()));
				m_buffer.erase(0, length);
				return message;
			}
		}
		const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
		if (left <= 0 || !ReadMore(left))
			return std::nullopt;
	}
}

std::optional<Json::Value> DapClient::WaitFor(const std::function<bool(const Json::Value &)> &test, double seconds)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	for (;;)
	{
		const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
		if (left <= 0)
			return std::nullopt;
		std::optional<Json::Value> message = Receive(left);
		if (!message)
			return std::nullopt;
		if (test(*message))
			return message;
		m_skipped.push_back(*message);
	}
}

std::optional<Json::Value> DapClient::WaitForEvent(const std::string &event, double seconds)
{
	return WaitFor([&](const Json::Value &m) { return m["type"] == "event" && m["event"] == event; }, seconds);
}

std::optional<Json::Value> DapClient::WaitForResponse(const std::string &command, double seconds)
{
	return WaitFor([&](const Json::Value &m) { return m["type"] == "response" && m["command"] == command; }, seconds);
}

Json::Value DapClient::Call(const std::string &command, const Json::Value &arguments)
{
	const int seq = Request(command, arguments);
	std::optional<Json::Value> response =
		WaitFor([&](const Json::Value &m) { return m["type"] == "response" && m["request_seq"] == seq; });
	EXPECT_TRUE(response.has_value()) << "no response to " << command;
	return response.value_or(Json::Value());
}

bool DapClient::WaitClosed(double seconds)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (!m_closed)
	{
		const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
		if (left <= 0)
			return false;
		ReadMore(left);
	}
	return true;
}

void LuaDebugFixture::SetUp()
{
	TestSupport::EnsureLog();
	new LuaManager;
	new LuaDebugManager;
}

void LuaDebugFixture::TearDown()
{
	LuaDebugManager::DestroyGlobal();
	if (m_script.joinable())
	{
		WaitScriptDone(5);
		m_script.join();
	}
	delete LUA;
	LUA = nullptr;
}

int FindFreePort()
{
	const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
	socklen_t length = sizeof(address);
	::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
	::close(fd);
	return ntohs(address.sin_port);
}

int LuaDebugFixture::StartServer(bool paused)
{
	for (int attempt = 0; attempt < 5; ++attempt)
	{
		m_port = FindFreePort();
		g_pLuaDebugManager->Start("127.0.0.1:" + std::to_string(m_port), paused);
		if (g_pLuaDebugManager->HasServer())
			return m_port;
	}
	ADD_FAILURE() << "no server started";
	return 0;
}

void LuaDebugFixture::ConnectAndInitialize(DapClient &client, bool linesStartAt1)
{
	ASSERT_TRUE(client.Connect(m_port));
	Json::Value args;
	args["linesStartAt1"] = linesStartAt1;
	args["supportsVariableType"] = true;
	const Json::Value response = client.Call("initialize", args);
	ASSERT_TRUE(response["success"].asBool());
	ASSERT_TRUE(client.WaitForEvent("initialized").has_value());
}

void LuaDebugFixture::RunScript(const std::string &script, const std::string &chunkName)
{
	m_scriptDone = false;
	m_scriptError.clear();
	m_script = std::thread([this, script, chunkName] {
		lua_State *L = LUA->Get();
		int status = luaL_loadbuffer(L, script.data(), script.size(), chunkName.c_str());
		if (status == 0)
			status = lua_pcall(L, 0, 0, 0);
		if (status != 0)
		{
			m_scriptError = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "error";
			lua_pop(L, 1);
		}
		LUA->Release(L);
		m_scriptDone = true;
	});
}

bool LuaDebugFixture::WaitScriptDone(double seconds)
{
	return WaitUntil([this] { return m_scriptDone.load(); }, seconds);
}

std::string LuaDebugFixture::GlobalText(const std::string &name)
{
	lua_State *L = LUA->Get();
	lua_getglobal(L, name.c_str());
	const char *text = lua_tostring(L, -1);
	std::string result = text != nullptr ? text : "nil";
	lua_pop(L, 1);
	LUA->Release(L);
	return result;
}
