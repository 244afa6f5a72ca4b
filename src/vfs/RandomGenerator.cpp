#include "RandomGenerator.h"

#include <cmath>
#include <ctime>

#include "lua.h"
#include "lauxlib.h"

#include "LuaManager.h"

RandomGen GlobalRandomGenerator;
RandomGen ScriptRandomGenerator;

void SeedRandomGenerator(RandomGen &generator, uint32_t seed)
{
	if (seed == 0)
		seed = static_cast<uint32_t>(time(nullptr));
	generator.seed(seed);
}

namespace
{
	struct SeedAtStartup
	{
		SeedAtStartup()
		{
			SeedRandomGenerator(GlobalRandomGenerator);
			SeedRandomGenerator(ScriptRandomGenerator);
		}
	} g_SeedAtStartup;

	int32_t CheckInt32(lua_State *L, int arg)
	{
		return static_cast<int32_t>(luaL_checkinteger(L, arg));
	}

	int Seed(lua_State *L)
	{
		SeedRandomGenerator(ScriptRandomGenerator, static_cast<uint32_t>(CheckInt32(L, 1)));
		return 0;
	}

	int UniformInt(int32_t low, int32_t high)
	{
		return std::uniform_int_distribution<int32_t>(low, high)(ScriptRandomGenerator);
	}

	int Random(lua_State *L)
	{
		switch (lua_gettop(L))
		{
		case 0:
		{
			const double a = ScriptRandomGenerator();
			const double b = ScriptRandomGenerator();
			double result = std::ldexp(a + b * 4294967296.0, -64);
			if (result >= 1.0)
				result = std::nextafter(1.0, 0.0);
			lua_pushnumber(L, result);
			return 1;
		}
		case 1:
		{
			const int32_t n = CheckInt32(L, 1);
			luaL_argcheck(L, n >= 1, 1, "interval is empty");
			lua_pushnumber(L, UniformInt(1, n));
			return 1;
		}
		case 2:
		{
			const int32_t low = CheckInt32(L, 1);
			const int32_t high = CheckInt32(L, 2);
			luaL_argcheck(L, low <= high, 2, "interval is empty");
			lua_pushnumber(L, UniformInt(low, high));
			return 1;
		}
		default:
			return luaL_error(L, "wrong number of arguments");
		}
	}

	void RegisterMersenneTwister(lua_State *L)
	{
		static const luaL_Reg functions[] = {{"Seed", Seed}, {"Random", Random}, {nullptr, nullptr}};
		luaL_register(L, "MersenneTwister", functions);
		lua_pop(L, 1);
	}
}

REGISTER_WITH_LUA_FUNCTION(RegisterMersenneTwister)
