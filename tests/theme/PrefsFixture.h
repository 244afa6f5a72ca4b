#pragma once
// The surroundings of the preference and theme tests: a log, a Lua manager
// and message bus, a file manager with a temporary folder mounted read-write
// at "/", a command line, and a record of the messages broadcast.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua.h"

#include "LuaManager.h"
#include "LuaScript.h"
#include "MessageManager.h"
#include "PrefsManager.h"
#include "RageFileManager.h"
#include "RageUtil.h"
#include "RecentLogLines.h"
#include "TestSupport.h"

// Records the names of the messages it subscribed to, in arrival order.
class MessageCapture : public MessageSubscriber
{
public:
	explicit MessageCapture(const std::vector<std::string> &names)
	{
		for (const std::string &name : names)
			SubscribeToMessage(name);
	}
	~MessageCapture() override { UnsubscribeAll(); }
	void HandleMessage(const Message &msg) override { m_Received.push_back(msg.GetName()); }
	std::vector<std::string> m_Received;
};

class PrefsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		TestSupport::EnsureLog();
		LUA = new LuaManager;
		new MessageManager;
		FILEMAN = new RageFileManager("");
		ASSERT_TRUE(FILEMAN->Mount("dir", m_dir.Path(), "/"));
		SetArguments({});
	}

	void TearDown() override
	{
		delete PREFSMAN;
		PREFSMAN = nullptr;
		delete FILEMAN;
		FILEMAN = nullptr;
		delete MESSAGEMAN;
		delete LUA;
		LUA = nullptr;
		SetArguments({});
	}

	// The program's arguments after its name.
	void SetArguments(const std::vector<std::string> &args)
	{
		m_Args = {"korrindale"};
		m_Args.insert(m_Args.end(), args.begin(), args.end());
		m_Argv.clear();
		for (std::string &arg : m_Args)
			m_Argv.push_back(arg.data());
		m_Argv.push_back(nullptr);
		SetCommandLineArguments(static_cast<int>(m_Args.size()), m_Argv.data());
	}

	void WriteFile(const std::string &path, const std::string &contents) const
	{
		TestSupport::WriteOsFile(m_dir / path, contents);
		FILEMAN->FlushDirCache();
	}
	std::string ReadFile(const std::string &path) const { return TestSupport::ReadOsFile(m_dir / path); }

	PrefsManager &MakePrefs()
	{
		PREFSMAN = new PrefsManager;
		return *PREFSMAN;
	}

	// Runs a chunk; "" on success, else the error text.
	static std::string Run(const std::string &script)
	{
		lua_State *L = LUA->Get();
		std::string error;
		const bool ok = LuaRunScript(L, script, "test", error, 0, 0, false);
		LUA->Release(L);
		return ok ? std::string() : (error.empty() ? std::string("(failed)") : error);
	}

	// tostring of an expression's value.
	static std::string Eval(const std::string &expression)
	{
		lua_State *L = LUA->Get();
		std::string error;
		LuaRunScriptForValue(L, "return tostring(" + expression + ")", "test", error, false);
		std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error: " + error;
		lua_pop(L, 1);
		LUA->Release(L);
		return result;
	}

	TestSupport::TempDir m_dir;

private:
	std::vector<std::string> m_Args;
	std::vector<char *> m_Argv;
};
