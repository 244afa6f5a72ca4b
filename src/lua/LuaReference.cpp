#include "LuaReference.h"

#include "lua.h"
#include "lauxlib.h"

#include "LuaBinding.h"
#include "LuaHelpers.h"
#include "LuaScript.h"
#include "RageException.h"
#include "LuaManager.h"

LuaReference::LuaReference() = default;

LuaReference::LuaReference(const LuaReference &other)
{
	if (other.m_iReference < 0)
	{
		m_iReference = other.m_iReference;
		return;
	}
	lua_State *L = LUA->Get();
	other.PushValue(L);
	m_iReference = luaL_ref(L, LUA_REGISTRYINDEX);
	LUA->Release(L);
}

LuaReference &LuaReference::operator=(const LuaReference &other)
{
	if (this == &other)
		return *this;
	Unregister();
	if (other.m_iReference < 0)
	{
		m_iReference = other.m_iReference;
		return *this;
	}
	lua_State *L = LUA->Get();
	other.PushValue(L);
	m_iReference = luaL_ref(L, LUA_REGISTRYINDEX);
	LUA->Release(L);
	return *this;
}

LuaReference::~LuaReference() { Unregister(); }

// Releases the registry key when there is one and Lua still exists; leaves
// the reference unset.  References held by static objects die after Lua.
void LuaReference::Unregister()
{
	if (LUA == nullptr || m_iReference == NO_REFERENCE)
		return;
	if (m_iReference >= 0)
	{
		lua_State *L = LUA->Get();
		luaL_unref(L, LUA_REGISTRYINDEX, m_iReference);
		LUA->Release(L);
	}
	m_iReference = NO_REFERENCE;
}

void LuaReference::PushValue(lua_State *L) const
{
	if (m_iReference < 0)
		lua_pushnil(L);
	else
		lua_rawgeti(L, LUA_REGISTRYINDEX, m_iReference);
}

void LuaReference::TakeFromStack(lua_State *L)
{
	if (m_iReference >= 0)
		luaL_unref(L, LUA_REGISTRYINDEX, m_iReference);
	m_iReference = luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaReference::MakeNil()
{
	Unregister();
	m_iReference = NIL_REFERENCE;
}

void LuaReference::Clear() { Unregister(); }

int LuaReference::ValueType() const
{
	if (m_iReference < 0)
		return LUA_TNIL;
	lua_State *L = LUA->Get();
	PushValue(L);
	int iType = lua_type(L, -1);
	lua_pop(L, 1);
	LUA->Release(L);
	return iType;
}

bool LuaReference::EvaluateExpression(const std::string &sExpression)
{
	lua_State *L = LUA->Get();
	bool bSucceeded = LuaRunExpression(L, sExpression, "");
	TakeFromStack(L);
	LUA->Release(L);
	return bSucceeded;
}

void LuaReference::DeepCopyValue()
{
	lua_State *L = LUA->Get();
	PushValue(L);
	lua_newtable(L);
	lua_pushvalue(L, -1);
	TakeFromStack(L);
	DeepCopy(L);
	LUA->Release(L);
}

std::string LuaReference::Serialize() const
{
	lua_State *L = LUA->Get();
	lua_getglobal(L, "Serialize");
	if (lua_isnil(L, -1))
		FAIL_M("Serialize() missing");
	if (!lua_isfunction(L, -1))
		FAIL_M("Serialize() not a function");
	PushValue(L);
	lua_call(L, 1, 1);
	std::string sText;
	if (!LuaReadString(L, sText, -1))
		FAIL_M("Serialize() didn't return a string");
	lua_pop(L, 1);
	LUA->Release(L);
	return sText;
}

LuaTable::LuaTable()
{
	lua_State *L = LUA->Get();
	lua_newtable(L);
	TakeFromStack(L);
	LUA->Release(L);
}

void LuaTable::StoreField(lua_State *L, const std::string &sKey) const
{
	PushValue(L);
	lua_insert(L, -2);
	lua_setfield(L, -2, sKey.c_str());
	lua_pop(L, 1);
}

void LuaTable::PushField(lua_State *L, const std::string &sKey) const
{
	PushValue(L);
	lua_getfield(L, -1, sKey.c_str());
	lua_remove(L, -2);
}

bool LuaReadReference(lua_State *L, LuaReference &ref, int iIndex)
{
	lua_pushvalue(L, iIndex);
	ref.TakeFromStack(L);
	return true;
}

void LuaPushReference(lua_State *L, const LuaReference &ref) { ref.PushValue(L); }
