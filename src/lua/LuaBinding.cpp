#include "LuaBinding.h"

#include <map>
#include <set>

#include "LuaManager.h"
#include "RageException.h"
#include "RageUtil.h"
#include "SubscriptionManager.h"

namespace
{
// Constant-initialised: registrars enter it from static initialisers.
SubscriptionManager<LuaBinding> g_Bindings;

// Maps the table of each table-form object to its native pointer; created
// when first needed.
void PushObjectTable(lua_State *L)
{
	static LuaReference s_ObjectTable;
	s_ObjectTable.PushValue(L);
	if (lua_istable(L, -1))
		return;
	lua_pop(L, 1);
	lua_newtable(L);
	lua_pushvalue(L, -1);
	s_ObjectTable.TakeFromStack(L);
}

int AbsoluteIndex(lua_State *L, int iIndex)
{
	if (iIndex < 0 && iIndex > LUA_REGISTRYINDEX)
		return lua_gettop(L) + 1 + iIndex;
	return iIndex;
}
} // namespace

LuaBinding::LuaBinding() { g_Bindings.Subscribe(this); }

LuaBinding::~LuaBinding() { g_Bindings.Unsubscribe(this); }

void LuaBinding::RegisterAllClasses(lua_State *L)
{
	if (g_Bindings.m_pSubscribers == nullptr)
		return;

	std::map<std::string, LuaBinding *> mapToRegister;
	for (LuaBinding *pBinding : *g_Bindings.m_pSubscribers)
		mapToRegister.emplace(pBinding->GetClassName(), pBinding);

	std::set<std::string> setRegistered;
	while (!mapToRegister.empty())
	{
		LuaBinding *pBinding = mapToRegister.begin()->second;
		// Register the top-most unregistered ancestor first.
		while (pBinding->GetBaseClassName() != pBinding->GetClassName())
		{
			auto it = mapToRegister.find(pBinding->GetBaseClassName());
			if (it == mapToRegister.end())
				break;
			pBinding = it->second;
		}

		const std::string sClass = pBinding->GetClassName();
		const std::string sBase = pBinding->GetBaseClassName();
		if (sBase != sClass && setRegistered.count(sBase) == 0)
			FAIL_M(FormatString("Base class of \"%s\" not registered: \"%s\"", sClass.c_str(), sBase.c_str()));

		pBinding->Register(L);
		setRegistered.insert(sClass);
		mapToRegister.erase(sClass);
	}
}

void LuaBinding::Register(lua_State *L)
{
	const std::string sClass = GetClassName();
	const std::string sBase = GetBaseClassName();
	const bool bHasBase = sBase != sClass;

	lua_newtable(L);
	const int iMethods = lua_gettop(L);
	lua_pushvalue(L, iMethods);
	lua_setglobal(L, sClass.c_str());

	luaL_newmetatable(L, sClass.c_str());
	const int iMetatable = lua_gettop(L);
	lua_pushliteral(L, "(hidden)");
	lua_setfield(L, iMetatable, "__metatable");
	lua_pushvalue(L, iMethods);
	lua_setfield(L, iMetatable, "__index");
	lua_pushcfunction(L, CompareObjects);
	lua_setfield(L, iMetatable, "__eq");

	lua_newtable(L);
	const int iMethodsMeta = lua_gettop(L);
	lua_pushliteral(L, "(hidden)");
	lua_setfield(L, iMethodsMeta, "__metatable");
	if (bHasBase)
	{
		lua_getglobal(L, sBase.c_str());
		lua_setfield(L, iMethodsMeta, "__index");
		lua_pushstring(L, sBase.c_str());
		lua_setfield(L, iMetatable, "base");
	}
	lua_pushstring(L, sClass.c_str());
	lua_setfield(L, iMethodsMeta, "class");
	lua_pushstring(L, sClass.c_str());
	LuaMakeValuesFunction(L, 1);
	lua_setfield(L, iMetatable, "__type");

	lua_newtable(L);
	std::string s = sClass;
	for (int i = 0; !s.empty(); ++i)
	{
		lua_pushstring(L, s.c_str());
		lua_pushinteger(L, i);
		lua_rawset(L, -3);
		luaL_getmetatable(L, s.c_str());
		ASSERT(!lua_isnil(L, -1));
		lua_getfield(L, -1, "base");
		const char *szBase = lua_tostring(L, -1);
		s = szBase != nullptr ? szBase : "";
		lua_pop(L, 2);
	}
	lua_setfield(L, iMetatable, "heirarchy");

	lua_pushvalue(L, iMethodsMeta);
	lua_setmetatable(L, iMethods);

	Register(L, iMethods, iMetatable);
	lua_settop(L, iMethods - 1);
}

void LuaBinding::AttachClassMetatable(lua_State *L, const std::string &sClassName, void *p)
{
	const int iType = lua_type(L, -1);
	if (iType != LUA_TTABLE && iType != LUA_TUSERDATA)
		FAIL_M(FormatString("Object on lua stack that derived type is being applied to is %i instead of %i or %i",
				    iType, LUA_TTABLE, LUA_TUSERDATA));

	if (iType == LUA_TTABLE)
	{
		PushObjectTable(L);
		lua_pushvalue(L, -2);
		lua_rawget(L, -2);
		if (!lua_isnil(L, -1))
		{
			void *pSelf = lua_touserdata(L, -1);
			void *pData = p;
			ASSERT(pSelf == pData);
			lua_pop(L, 2);
			return;
		}
		lua_pop(L, 1);
		lua_pushvalue(L, -2);
		lua_pushlightuserdata(L, p);
		lua_rawset(L, -3);
		lua_pop(L, 1);
	}

	luaL_getmetatable(L, sClassName.c_str());
	lua_setmetatable(L, -2);
}

bool LuaBinding::IsObjectOfClass(lua_State *L, int iArg, const std::string &sClassName)
{
	luaL_checkany(L, iArg);
	if (!lua_getmetatable(L, iArg))
		return false;
	lua_getfield(L, -1, "heirarchy");
	bool bResult = false;
	if (lua_istable(L, -1))
	{
		lua_getfield(L, -1, sClassName.c_str());
		bResult = !lua_isnil(L, -1);
		lua_pop(L, 1);
	}
	lua_pop(L, 2);
	return bResult;
}

void *LuaBinding::ObjectFromStack(lua_State *L, const std::string &sClassName, int iArg)
{
	iArg = AbsoluteIndex(L, iArg);
	if (!lua_istable(L, iArg))
	{
		if (lua_type(L, iArg) != LUA_TUSERDATA)
			return nullptr;
		return *static_cast<void **>(lua_touserdata(L, iArg));
	}

	PushObjectTable(L);
	lua_pushvalue(L, iArg);
	lua_rawget(L, -2);
	if (lua_isnil(L, -1))
		luaL_error(L, "stale %s referenced (object used but no longer exists)", sClassName.c_str());
	void *p = lua_touserdata(L, -1);
	lua_pop(L, 2);
	return p;
}

int LuaBinding::CompareObjects(lua_State *L)
{
	const int iType = lua_type(L, -2);
	bool bEqual = false;
	if (iType == lua_type(L, -1))
	{
		if (iType == LUA_TTABLE)
		{
			bEqual = lua_rawequal(L, -2, -1) != 0;
		}
		else if (iType == LUA_TUSERDATA)
		{
			const int a = lua_gettop(L) - 1;
			const int b = lua_gettop(L);
			if (lua_getmetatable(L, a))
			{
				if (lua_getmetatable(L, b))
				{
					bEqual = lua_rawequal(L, -1, -2) != 0 && lua_objlen(L, a) == sizeof(void *) &&
						 lua_objlen(L, b) == sizeof(void *) &&
						 *static_cast<void **>(lua_touserdata(L, a)) ==
							 *static_cast<void **>(lua_touserdata(L, b));
					lua_pop(L, 1);
				}
				lua_pop(L, 1);
			}
		}
	}
	lua_pushboolean(L, bEqual);
	return 1;
}

void LuaBinding::PushPointer(lua_State *L, const std::string &sClassName, void *p)
{
	if (p == nullptr)
	{
		lua_pushnil(L);
		return;
	}
	void **pUserdata = static_cast<void **>(lua_newuserdata(L, sizeof(void *)));
	*pUserdata = p;
	AttachClassMetatable(L, sClassName, p);
}

float LuaReadNonNegativeFloat(lua_State *L, int iArg)
{
	float fValue = static_cast<float>(luaL_checknumber(L, iArg));
	if (fValue < 0)
		luaL_error(L, "Arg must be greater than or equal to zero.");
	return fValue;
}

int LuaPadArguments(lua_State *L, int iCount)
{
	while (lua_gettop(L) < iCount)
		lua_pushnil(L);
	return lua_gettop(L);
}

LuaClass::LuaClass(const LuaClass &other) : LuaTable(other)
{
	if (HasValue() && !HoldsNil())
		DeepCopyValue();
}

LuaClass &LuaClass::operator=(const LuaClass &other)
{
	if (this == &other)
		return *this;
	LuaReference::operator=(other);
	if (HasValue() && !HoldsNil())
		DeepCopyValue();
	return *this;
}

LuaClass::~LuaClass()
{
	if (LUA == nullptr || !HasValue() || HoldsNil())
		return;
	lua_State *L = LUA->Get();
	PushObjectTable(L);
	PushValue(L);
	lua_pushnil(L);
	lua_rawset(L, -3);
	lua_pop(L, 1);
	LUA->Release(L);
}

namespace
{
struct RegisterAllClassesWithLua
{
	RegisterAllClassesWithLua() { LuaManager::AddRegisterFunction(LuaBinding::RegisterAllClasses); }
} g_RegisterAllClassesWithLua;
} // namespace
