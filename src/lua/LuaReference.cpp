#include "LuaReference.h"

#include "lua.h"
#include "lauxlib.h"

#include "LuaBinding.h"
#include "LuaHelpers.h"
#include "LuaScript.h"
#include "RageException.h"
#include "LuaManager.h"

LuaReference::LuaReference() = default;

// A key of an earlier Lua state (a static reference that outlived it) is
// never touched again.
bool LuaReference::IsKeyed() const
{
	return m_iReference >= 0 && LUA != nullptr && m_iStateSerial == LuaManager::GetStateSerial();
}

void LuaReference::KeyFromStack(lua_State *L)
{
	m_iReference = luaL_ref(L, LUA_REGISTRYINDEX);
	m_iStateSerial = LuaManager::GetStateSerial();
}

LuaReference::LuaReference(const LuaReference &other)
{
	if (!other.IsKeyed())
	{
		m_iReference = other.m_iReference < 0 ? other.m_iReference : NIL_REFERENCE;
		return;
	}
	lua_State *L = LUA->Get();
	other.PushValue(L);
	KeyFromStack(L);
	LUA->Release(L);
}

LuaReference &LuaReference::operator=(const LuaReference &other)
{
	if (this == &other)
		return *this;
	Unregister();
	if (!other.IsKeyed())
	{
		m_iReference = other.m_iReference < 0 ? other.m_iReference : NIL_REFERENCE;
		return *this;
	}
	lua_State *L = LUA->Get();
	other.PushValue(L);
	KeyFromStack(L);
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
	if (IsKeyed())
	{
		lua_State *L = LUA->Get();
		luaL_unref(L, LUA_REGISTRYINDEX, m_iReference);
		LUA->Release(L);
	}
	m_iReference = NO_REFERENCE;
}

void LuaReference::PushValue(lua_State *L) const
{
	if (!IsKeyed())
		lua_pushnil(L);
	else
		lua_rawgeti(L, LUA_REGISTRYINDEX, m_iReference);
}

void LuaReference::TakeFromStack(lua_State *L)
{
	if (IsKeyed())
		luaL_unref(L, LUA_REGISTRYINDEX, m_iReference);
	KeyFromStack(L);
}

void LuaReference::MakeNil()
{
	Unregister();
	m_iReference = NIL_REFERENCE;
}

void LuaReference::Clear() { Unregister(); }

int LuaReference::ValueType() const
{
	if (!IsKeyed())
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

bool LuaReadSharedReference(lua_State *L, AutoPtrCopyOnWrite<LuaReference> &ref, int iIndex)
{
	auto *pRef = new LuaReference;
	LuaReadReference(L, *pRef, iIndex);
	ref.Reset(pRef);
	return true;
}

void LuaPushReference(lua_State *L, const LuaReference &ref) { ref.PushValue(L); }
