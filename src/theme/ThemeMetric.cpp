#include "ThemeMetric.h"

#include "lua.h"

#include "LuaHelpers.h"
#include "LuaManager.h"
#include "LuaScript.h"

namespace
{
	template <class T, class Reader>
	bool Evaluate(const std::string &group, const std::string &name, const std::string &text, T &out, Reader read)
	{
		if (LUA == nullptr)
			return false;
		lua_State *L = LUA->Get();
		const bool ok = LuaRunExpression(L, text, group + "::" + name);
		if (ok)
			read(L, out);
		lua_pop(L, 1);
		LUA->Release(L);
		return ok;
	}
}

bool EvaluateThemeMetric(const std::string &group, const std::string &name, const std::string &text, float &out)
{
	return Evaluate(group, name, text, out, [](lua_State *L, float &v) { LuaReadFloat(L, v, -1); });
}

bool EvaluateThemeMetric(const std::string &group, const std::string &name, const std::string &text, int &out)
{
	return Evaluate(group, name, text, out, [](lua_State *L, int &v) { LuaReadInt(L, v, -1); });
}

bool EvaluateThemeMetric(const std::string &group, const std::string &name, const std::string &text, bool &out)
{
	return Evaluate(group, name, text, out, [](lua_State *L, bool &v) { LuaReadBool(L, v, -1); });
}

bool EvaluateThemeMetric(const std::string &group, const std::string &name, const std::string &text,
	std::string &out)
{
	return Evaluate(group, name, text, out, [](lua_State *L, std::string &v) { LuaReadString(L, v, -1); });
}
