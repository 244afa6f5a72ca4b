#pragma once
// A real Lua state for tests of the core runtime's Lua globals and classes.

#include "LuaManager.h"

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
	static std::string Run(const std::string &code)
	{
		lua_State *L = LUA->Get();
		std::string result;
		if (luaL_loadbuffer(L, code.data(), code.size(), "test") != 0 || lua_pcall(L, 0, 1, 0) != 0)
			result = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
		else if (lua_isnil(L, -1))
			result = "nil";
		else if (lua_isboolean(L, -1))
			result = lua_toboolean(L, -1) ? "true" : "false";
		else
		{
			lua_getglobal(L, "tostring");
			lua_pushvalue(L, -2);
			lua_call(L, 1, 1);
			result = lua_tostring(L, -1);
			lua_pop(L, 1);
		}
		lua_settop(L, 0);
		LUA->Release(L);
		return result;
	}
};

// The error text without the chunk position Lua puts in front.
inline bool EndsWith(const std::string &text, const std::string &end)
{
	return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
