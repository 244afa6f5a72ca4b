#include "DisplaySpec.h"

#include <tuple>

#include "lua.h"
#include "lauxlib.h"

#include "LuaBinding.h"
#include "LuaHelpers.h"
#include "LuaManager.h"

bool DisplayMode::operator<(const DisplayMode &other) const
{
	return std::tie(width, height, refreshRate) < std::tie(other.width, other.height, other.refreshRate);
}

DisplaySpec::DisplaySpec(const std::string &id, const std::string &name, const std::set<DisplayMode> &modes,
	const DisplayMode &currentMode, bool isVirtual)
	: m_sId(id), m_sName(name), m_sModes(modes), m_bCurModeActive(true), m_CurMode(currentMode),
	  m_bIsVirtual(isVirtual)
{
}

DisplaySpec::DisplaySpec(const std::string &id, const std::string &name, const std::set<DisplayMode> &modes,
	bool isVirtual)
	: m_sId(id), m_sName(name), m_sModes(modes), m_bIsVirtual(isVirtual)
{
}

class LunaDisplayMode : public Luna<DisplayMode>
{
public:
	static int GetWidth(DisplayMode *p, lua_State *L)
	{
		LuaPushUnsigned(L, p->width);
		return 1;
	}
	static int GetHeight(DisplayMode *p, lua_State *L)
	{
		LuaPushUnsigned(L, p->height);
		return 1;
	}
	static int GetRefreshRate(DisplayMode *p, lua_State *L)
	{
		LuaPushDouble(L, p->refreshRate);
		return 1;
	}

	LunaDisplayMode() : Luna<DisplayMode>("DisplayMode")
	{
		ADD_METHOD(GetWidth);
		ADD_METHOD(GetHeight);
		ADD_METHOD(GetRefreshRate);
	}
};
LUA_REGISTER_CLASS(DisplayMode)

class LunaDisplaySpec : public Luna<DisplaySpec>
{
public:
	static int GetId(DisplaySpec *p, lua_State *L)
	{
		LuaPushString(L, p->id());
		return 1;
	}
	static int GetName(DisplaySpec *p, lua_State *L)
	{
		LuaPushString(L, p->name());
		return 1;
	}
	static int GetSupportedModes(DisplaySpec *p, lua_State *L)
	{
		lua_newtable(L);
		int i = 1;
		for (const DisplayMode &mode : p->supportedModes())
		{
			Luna<DisplayMode>::PushObject(L, const_cast<DisplayMode *>(&mode));
			lua_rawseti(L, -2, i++);
		}
		return 1;
	}
	static int IsVirtual(DisplaySpec *p, lua_State *L)
	{
		lua_pushboolean(L, p->isVirtual());
		return 1;
	}
	static int GetCurrentMode(DisplaySpec *p, lua_State *L)
	{
		Luna<DisplayMode>::PushObject(L, const_cast<DisplayMode *>(p->currentMode()));
		return 1;
	}

	LunaDisplaySpec() : Luna<DisplaySpec>("DisplaySpec")
	{
		ADD_METHOD(GetId);
		ADD_METHOD(GetName);
		ADD_METHOD(GetSupportedModes);
		ADD_METHOD(IsVirtual);
		ADD_METHOD(GetCurrentMode);
	}
};
LUA_REGISTER_CLASS(DisplaySpec)

namespace
{
	const char *const DISPLAY_SPECS = "DisplaySpecs";

	// The set held by the userdata at `arg`; null when it is none.
	DisplaySpecs *ToDisplaySpecs(lua_State *L, int arg)
	{
		void *p = lua_touserdata(L, arg);
		if (p == nullptr || !lua_getmetatable(L, arg))
			return nullptr;
		luaL_getmetatable(L, DISPLAY_SPECS);
		const bool matches = lua_rawequal(L, -1, -2) != 0;
		lua_pop(L, 2);
		return matches ? *static_cast<DisplaySpecs **>(p) : nullptr;
	}

	DisplaySpecs *CheckDisplaySpecs(lua_State *L)
	{
		DisplaySpecs *specs = ToDisplaySpecs(L, 1);
		if (specs == nullptr)
			luaL_argerror(L, 1, "`DisplaySpecs` expected");
		return specs;
	}

	int DisplaySpecsGc(lua_State *L)
	{
		if (DisplaySpecs *specs = ToDisplaySpecs(L, 1))
		{
			delete specs;
			*static_cast<DisplaySpecs **>(lua_touserdata(L, 1)) = nullptr;
		}
		return 0;
	}

	int DisplaySpecsIndex(lua_State *L)
	{
		const DisplaySpecs *specs = CheckDisplaySpecs(L);
		const lua_Integer n = luaL_checkinteger(L, 2);
		luaL_argcheck(L, n >= 1 && n <= static_cast<lua_Integer>(specs->size()), 2, "index out of range");
		auto it = specs->begin();
		std::advance(it, n - 1);
		Luna<DisplaySpec>::PushObject(L, const_cast<DisplaySpec *>(&*it));
		// The object keeps the set alive through its environment.
		lua_newtable(L);
		lua_pushvalue(L, 1);
		lua_rawseti(L, -2, 1);
		lua_setfenv(L, -2);
		return 1;
	}

	int DisplaySpecsLen(lua_State *L)
	{
		lua_pushinteger(L, static_cast<lua_Integer>(CheckDisplaySpecs(L)->size()));
		return 1;
	}

	int DisplaySpecsToString(lua_State *L)
	{
		CheckDisplaySpecs(L);
		lua_pushfstring(L, "DisplaySpecs: %p", lua_touserdata(L, 1));
		return 1;
	}

	void RegisterDisplaySpecs(lua_State *L)
	{
		static const luaL_Reg functions[] = {
			{"__gc", DisplaySpecsGc},
			{"__index", DisplaySpecsIndex},
			{"__len", DisplaySpecsLen},
			{"__tostring", DisplaySpecsToString},
			{nullptr, nullptr},
		};
		luaL_newmetatable(L, DISPLAY_SPECS);
		luaL_register(L, nullptr, functions);
		lua_pop(L, 1);
	}
}

REGISTER_WITH_LUA_FUNCTION(RegisterDisplaySpecs)

void PushDisplaySpecs(lua_State *L, const DisplaySpecs &specs)
{
	auto **p = static_cast<DisplaySpecs **>(lua_newuserdata(L, sizeof(DisplaySpecs *)));
	*p = new DisplaySpecs(specs);
	luaL_getmetatable(L, DISPLAY_SPECS);
	lua_setmetatable(L, -2);
}
