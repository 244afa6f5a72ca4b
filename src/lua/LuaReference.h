#pragma once

// Lua values kept alive by native code, each in its own slot of the Lua
// registry.  A reference is unset, holds nil (no slot) or owns a registry key.
// References may outlive the Lua manager (static objects): once LUA is gone
// they release nothing.

#include <string>

#include "AutoPtrCopyOnWrite.h"

struct lua_State;

class LuaReference
{
public:
	LuaReference();
	LuaReference(const LuaReference &other);
	LuaReference &operator=(const LuaReference &other);
	virtual ~LuaReference();

	virtual void PushValue(lua_State *L) const;
	// Pops the top of L into the reference.
	void TakeFromStack(lua_State *L);
	void MakeNil();
	void Clear();

	bool HasValue() const { return m_iReference != NO_REFERENCE; }
	bool IsSet() const { return HasValue(); }
	bool HoldsNil() const { return m_iReference == NIL_REFERENCE; }
	int ValueType() const;

	// Evaluates "return " + expression; a failure is reported and leaves nil.
	bool EvaluateExpression(const std::string &sExpression);
	// Replaces the held table by a copy made by the Lua global "DeepCopy".
	void DeepCopyValue();
	// The text the Lua global "Serialize" makes of the held value.
	std::string Serialize() const;

	int GetRegistryKey() const { return m_iReference; }

private:
	static constexpr int NO_REFERENCE = -2; // LUA_NOREF
	static constexpr int NIL_REFERENCE = -1; // LUA_REFNIL
	void Unregister();
	bool IsKeyed() const;
	void KeyFromStack(lua_State *L);

	int m_iReference = NO_REFERENCE;
	unsigned m_iStateSerial = 0; // the Lua state the key belongs to
};

// A reference that starts out holding a new empty table.
class LuaTable : public LuaReference
{
public:
	LuaTable();

	// table[sKey] = the value on top of L (popped); honours "__newindex".
	void StoreField(lua_State *L, const std::string &sKey) const;
	// Pushes table[sKey]; honours "__index".
	void PushField(lua_State *L, const std::string &sKey) const;
};

// The Lua table that stands for one native object (an actor).  Copies get
// their own deep copy of the table; destroying it makes later method calls
// on the table raise the "stale" error.
class LuaClass : public LuaTable
{
public:
	LuaClass() = default;
	LuaClass(const LuaClass &other);
	LuaClass &operator=(const LuaClass &other);
	~LuaClass() override;
};

bool LuaReadReference(lua_State *L, LuaReference &ref, int iIndex);
// Puts a new reference to the value at iIndex into the holder as sole owner.
bool LuaReadSharedReference(lua_State *L, AutoPtrCopyOnWrite<LuaReference> &ref, int iIndex);
void LuaPushReference(lua_State *L, const LuaReference &ref);
