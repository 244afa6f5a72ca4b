#pragma once
// Fixtures that make the engine's common managers before each test and delete
// them after it, each on top of the one before: the Lua manager and message
// bus; then a file manager over a fresh temporary folder; then the
// preferences. A derived fixture makes its own managers after calling the base
// SetUp and deletes them before calling the base TearDown.

#include <gtest/gtest.h>

#include <string>

#include "lua.h"

#include "LuaManager.h"
#include "LuaScript.h"
#include "MessageManager.h"
#include "PrefsManager.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "TestSupport.h"

namespace TestSupport
{
	// The log (kept for the whole run), a Lua manager and the message bus.
	class LuaManagersFixture : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			EnsureLog();
			new LuaManager;
			new MessageManager;
		}

		void TearDown() override
		{
			delete MESSAGEMAN;
			delete LUA;
			LUA = nullptr;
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
	};

	// ... and a file manager with the temporary folder m_Dir mounted
	// read-write at "/". Files written into m_Dir before SetUp are there
	// from the start.
	class FileManagerFixture : public LuaManagersFixture
	{
	protected:
		void SetUp() override
		{
			LuaManagersFixture::SetUp();
			FILEMAN = new RageFileManager("");
			ASSERT_TRUE(FILEMAN->Mount("dir", m_Dir.Path(), "/"));
		}

		void TearDown() override
		{
			delete FILEMAN;
			FILEMAN = nullptr;
			LuaManagersFixture::TearDown();
		}

		TempDir m_Dir;
	};

	// ... and the preferences.
	class PrefsManagerFixture : public FileManagerFixture
	{
	protected:
		void SetUp() override
		{
			FileManagerFixture::SetUp();
			PREFSMAN = new PrefsManager;
		}

		void TearDown() override
		{
			delete PREFSMAN;
			PREFSMAN = nullptr;
			FileManagerFixture::TearDown();
		}
	};
}
