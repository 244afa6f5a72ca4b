#pragma once
// A real Lua state for tests of the core runtime's Lua globals and classes.

#include "LuaManager.h"
#include "LuaRunText.h"

#include "lauxlib.h"
#include "lua.h"

#include <gtest/gtest.h>

#include <string>

class CoreLua : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		if (LUA == nullptr)
			new LuaManager;
	}

	// Runs a chunk and gives its first result as text ("nil", "true", a number
	// as Lua prints it), or "error: " and the message.
	static std::string Run(const std::string &code) { return TestSupport::RunLuaForText(code); }
};

// The error text without the chunk position Lua puts in front.
inline bool EndsWith(const std::string &text, const std::string &end)
{
	return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
