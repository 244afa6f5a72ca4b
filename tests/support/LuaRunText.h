#pragma once
// Runs Lua code on the global Lua state and gives its first result as text.

#include <string>

#include "lauxlib.h"
#include "lua.h"

#include "LuaManager.h"
#include "LuaScript.h"

namespace TestSupport
{
	// "nil", "true"/"false", what tostring gives for other values, or
	// "error: " and the message when the chunk fails to load or run.
	inline std::string RunLuaForText(const std::string &code)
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

	// tostring of the expression's value, or the error text as it stands.
	inline std::string EvalLuaExpression(const std::string &expression)
	{
		lua_State *L = LUA->Get();
		std::string error;
		const bool ok = LuaRunScriptForValue(L, "return tostring(" + expression + ")", "test", error, false);
		std::string result = ok && lua_isstring(L, -1) ? lua_tostring(L, -1) : error;
		lua_pop(L, 1);
		LUA->Release(L);
		return result;
	}
}
