#pragma once
// A real Lua manager and message bus per test, a log whose recent lines the
// tests read, and a scripted dialog that records what script errors ask.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua.h"
#include "lauxlib.h"

#include "LuaManager.h"
#include "LuaScript.h"
#include "MessageManager.h"
#include "RageLog.h"

struct DialogCall
{
	std::string sMessage;
	std::string sId;
};

class LuaFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (LOG == nullptr)
			LOG = new RageLog; // kept for the whole test run
		new LuaManager;
		new MessageManager;
		Dialogs().clear();
		s_iDialogAnswer = ScriptErrorAnswer::Ignore;
		m_pOldDialog = SetScriptErrorDialog(ScriptedDialog);
	}

	void TearDown() override
	{
		SetScriptErrorDialog(m_pOldDialog);
		delete MESSAGEMAN;
		delete LUA;
		LUA = nullptr;
	}

	// Runs a chunk on a borrowed thread; "" on success, else the error text.
	static std::string Run(const std::string &sScript)
	{
		lua_State *L = LUA->Get();
		std::string sError;
		bool bOk = LuaRunScript(L, sScript, "test", sError, 0, 0, false);
		LUA->Release(L);
		return bOk ? std::string() : (sError.empty() ? std::string("(failed)") : sError);
	}

	// The value of an expression in its tostring form ("nil" for nil).
	static std::string Eval(const std::string &sExpression)
	{
		lua_State *L = LUA->Get();
		std::string sError;
		LuaRunScriptForValue(L, "return tostring(" + sExpression + ")", "test", sError, false);
		std::string sResult = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error: " + sError;
		lua_pop(L, 1);
		LUA->Release(L);
		return sResult;
	}

	// Whether one of the log's recent lines contains the text.
	static bool LogContains(const std::string &sText)
	{
		for (int i = 0; RageLog::GetRecentLine(i) != nullptr; ++i)
			if (std::string(RageLog::GetRecentLine(i)).find(sText) != std::string::npos)
				return true;
		return false;
	}
	static int CountLogLines(const std::string &sText)
	{
		int iCount = 0;
		for (int i = 0; RageLog::GetRecentLine(i) != nullptr; ++i)
			if (std::string(RageLog::GetRecentLine(i)).find(sText) != std::string::npos)
				++iCount;
		return iCount;
	}

	static std::vector<DialogCall> &Dialogs()
	{
		static std::vector<DialogCall> s_Calls;
		return s_Calls;
	}
	static inline int s_iDialogAnswer = ScriptErrorAnswer::Ignore;

private:
	static int ScriptedDialog(const std::string &sMessage, const std::string &sId)
	{
		Dialogs().push_back({sMessage, sId});
		return s_iDialogAnswer;
	}
	ScriptErrorDialogFunction m_pOldDialog = nullptr;
};

// Collects every message of one name that reaches it.
class RecordingSubscriber : public MessageSubscriber
{
public:
	explicit RecordingSubscriber(const std::string &sName) { SubscribeToMessage(sName); }
	~RecordingSubscriber() override { UnsubscribeAll(); }
	void HandleMessage(const Message &msg) override
	{
		lua_State *L = LUA->Get();
		msg.PushParam(L, "message");
		m_vsMessages.push_back(lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
		lua_pop(L, 1);
		LUA->Release(L);
	}
	std::vector<std::string> m_vsMessages;
};
