#include "DisplaySpec.h"

#include <new>

#include "LuaBinding.h"
#include "LuaManager.h"

bool DisplayMode::operator<(const DisplayMode &other) const
{
	if (width != other.width)
		return width < other.width;
	if (height != other.height)
		return height < other.height;
	return refreshRate < other.refreshRate;
}

DisplaySpec::DisplaySpec(const std::string &sId, const std::string &sName, const std::set<DisplayMode> &modes,
                         const DisplayMode &current, const RectI &bounds, bool bIsVirtual)
	: m_sId(sId), m_sName(sName), m_Modes(modes), m_bCurrentModeValid(true), m_CurrentMode(current),
	  m_Bounds(bounds), m_bIsVirtual(bIsVirtual)
{
}

DisplaySpec::DisplaySpec(const std::string &sId, const std::string &sName, const std::set<DisplayMode> &modes,
                         const DisplayMode &current, bool bIsVirtual)
	: DisplaySpec(sId, sName, modes, current, RectI(), bIsVirtual)
{
}

DisplaySpec::DisplaySpec(const std::string &sId, const std::string &sName, const std::set<DisplayMode> &modes,
                         const RectI &bounds, bool bIsVirtual)
	: m_sId(sId), m_sName(sName), m_Modes(modes), m_Bounds(bounds), m_bIsVirtual(bIsVirtual)
{
}

DisplaySpec::DisplaySpec(const std::string &sId, const std::string &sName, const std::set<DisplayMode> &modes,
                         bool bIsVirtual)
	: DisplaySpec(sId, sName, modes, RectI(), bIsVirtual)
{
}

// Lua objects. A DisplaySpec object points into the "DisplaySpecs"
// userdata it came from and keeps that userdata alive through its
// environment table; DisplayMode objects carry their own copy of the mode.

namespace
{
	const char *DISPLAY_SPECS = "DisplaySpecs";

	// A userdata laid out like Luna's pointer userdata, whose pointer points
	// at the copy stored right behind it.
	void PushDisplayModeCopy(lua_State *L, const DisplayMode &mode)
	{
		struct Block
		{
			void *p;
			DisplayMode mode;
		};
		auto *block = static_cast<Block *>(lua_newuserdata(L, sizeof(Block)));
		new (&block->mode) DisplayMode(mode);
		block->p = &block->mode;
		LuaBinding::AttachClassMetatable(L, "DisplayMode", block->p);
	}

	DisplaySpecs *CheckDisplaySpecs(lua_State *L)
	{
		void *p = lua_touserdata(L, 1);
		if (p != nullptr && lua_getmetatable(L, 1))
		{
			lua_getfield(L, LUA_REGISTRYINDEX, DISPLAY_SPECS);
			const bool bSame = lua_rawequal(L, -1, -2) != 0;
			lua_pop(L, 2);
			if (bSame)
				return static_cast<DisplaySpecs *>(p);
		}
		luaL_argerror(L, 1, "`DisplaySpecs` expected");
		return nullptr;
	}

	int DisplaySpecs_gc(lua_State *L)
	{
		DisplaySpecs *specs = CheckDisplaySpecs(L);
		specs->~DisplaySpecs();
		return 0;
	}

	int DisplaySpecs_index(lua_State *L)
	{
		DisplaySpecs *specs = CheckDisplaySpecs(L);
		const lua_Integer i = luaL_checkinteger(L, 2);
		if (i < 1 || i > static_cast<lua_Integer>(specs->size()))
			luaL_argerror(L, 2, "index out of range");
		auto it = specs->begin();
		std::advance(it, i - 1);
		LuaBinding::PushPointer(L, "DisplaySpec", const_cast<DisplaySpec *>(&*it));
		lua_createtable(L, 1, 0);
		lua_pushvalue(L, 1);
		lua_rawseti(L, -2, 1);
		lua_setfenv(L, -2);
		return 1;
	}

	int DisplaySpecs_len(lua_State *L)
	{
		DisplaySpecs *specs = CheckDisplaySpecs(L);
		lua_pushinteger(L, static_cast<lua_Integer>(specs->size()));
		return 1;
	}

	int DisplaySpecs_tostring(lua_State *L)
	{
		DisplaySpecs *specs = CheckDisplaySpecs(L);
		lua_pushfstring(L, "DisplaySpecs: %p", static_cast<void *>(specs));
		return 1;
	}

	void RegisterDisplaySpecsMetatable(lua_State *L)
	{
		luaL_newmetatable(L, DISPLAY_SPECS);
		const luaL_Reg functions[] = {
			{"__gc", DisplaySpecs_gc},
			{"__index", DisplaySpecs_index},
			{"__len", DisplaySpecs_len},
			{"__tostring", DisplaySpecs_tostring},
			{nullptr, nullptr},
		};
		luaL_register(L, nullptr, functions);
		lua_pop(L, 1);
	}
}
REGISTER_WITH_LUA_FUNCTION(RegisterDisplaySpecsMetatable);

void PushDisplaySpecs(lua_State *L, const DisplaySpecs &specs)
{
	void *p = lua_newuserdata(L, sizeof(DisplaySpecs));
	new (p) DisplaySpecs(specs);
	lua_getfield(L, LUA_REGISTRYINDEX, DISPLAY_SPECS);
	lua_setmetatable(L, -2);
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
		lua_pushnumber(L, p->refreshRate);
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
		lua_createtable(L, static_cast<int>(p->supportedModes().size()), 0);
		int i = 1;
		for (const DisplayMode &mode : p->supportedModes())
		{
			PushDisplayModeCopy(L, mode);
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
		if (p->currentMode() == nullptr)
			lua_pushnil(L);
		else
			PushDisplayModeCopy(L, *p->currentMode());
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
