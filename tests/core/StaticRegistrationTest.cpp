// Objects in the engine library register themselves from static initialisers;
// this proves such a registration survives linking into a program.

#include "LuaManager.h"
#include "RageTimer.h"

#include "lua.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
	double CallGetTimeSinceStart(lua_State *L)
	{
		lua_getglobal(L, "GetTimeSinceStart");
		EXPECT_TRUE(lua_isfunction(L, -1));
		lua_call(L, 0, 1);
		const double seconds = lua_tonumber(L, -1);
		lua_pop(L, 1);
		return seconds;
	}
}

TEST(StaticRegistration, TimerGlobalIsInEveryLuaState)
{
	LUA = new LuaManager;
	lua_State *L = LUA->Get();

	const double before = GetTimeSinceStart();
	const double first = CallGetTimeSinceStart(L);
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	const double second = CallGetTimeSinceStart(L);
	const double after = GetTimeSinceStart();

	EXPECT_LE(before, first);
	EXPECT_GE(second - first, 0.019);
	EXPECT_LE(second, after);
	EXPECT_EQ(lua_gettop(L), 0);

	LUA->Release(L);
	delete LUA;
	LUA = nullptr;
}
