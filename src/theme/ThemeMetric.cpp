#include "ThemeMetric.h"

#include "lua.h"

#include "LuaHelpers.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "ThemeManager.h"

namespace ThemeMetricDetail
{
	bool ThemeIsLoaded()
	{
		return THEME != nullptr && !THEME->GetCurThemeName().empty();
	}

	lua_State *BeginRead(const std::string &group, const std::string &name, LuaReference &value)
	{
		lua_State *L = LUA->Get();
		THEME->GetMetricLua(group, name, value);
		value.PushValue(L);
		return L;
	}

	lua_State *BeginCall(const std::string &group, const std::string &name, const LuaReference &value,
		bool &gotResult)
	{
		lua_State *L = LUA->Get();
		value.PushValue(L);
		std::string error = group + ": " + name + ": ";
		LuaRunFunctionOnStack(L, error, 0, 1, true);
		gotResult = !lua_isnil(L, -1);
		return L;
	}

	void Finish(lua_State *&L)
	{
		lua_pop(L, 1);
		LUA->Release(L);
	}

	void FailUnread(const std::string &group, const std::string &name)
	{
		FAIL_M(group + " " + name);
	}

	bool IsFunction(lua_State *L)
	{
		return lua_isfunction(L, -1);
	}

	void Convert(lua_State *L, bool &out) { LuaReadBool(L, out, -1); }
	void Convert(lua_State *L, int &out) { LuaReadInt(L, out, -1); }
	void Convert(lua_State *L, float &out) { LuaReadFloat(L, out, -1); }

	void Convert(lua_State *L, std::string &out)
	{
		if (!LuaReadString(L, out, -1))
			out.clear();
	}

	void Convert(lua_State *L, RageColor &out)
	{
		if (!lua_istable(L, -1) || !LuaReadRageColor(L, out, -1))
			out = RageColor(0, 0, 0, 0);
	}

	void Convert(lua_State *L, LuaReference &out)
	{
		lua_pushvalue(L, -1);
		out.TakeFromStack(L);
	}

	void Convert(lua_State *L, AutoPtrCopyOnWrite<LuaReference> &out)
	{
		LuaReadSharedReference(L, out, -1);
	}

	void Register(IThemeMetric *metric)
	{
		ThemeManager::RegisterMetric(metric);
	}

	void Unregister(IThemeMetric *metric)
	{
		ThemeManager::UnregisterMetric(metric);
	}
}
