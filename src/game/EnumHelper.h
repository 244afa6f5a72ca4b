#pragma once

// Names of enumerations and their Lua tables.
//
// An enumeration X has the values 0 .. NUM_X - 1, then NUM_X, then the
// invalid value X_Invalid = NUM_X + 1.  In Lua it is the global table X with
// the prefixed names ("PlayerNumber_P1") at 1 .. NUM_X; its metatable holds
// the reverse table (prefixed name, lower-case bare name and number -> value),
// the name, "__index" = the shared "Enum" table and "__type" = "Enum".
//
//   header:  enum PlayerNumber { PLAYER_1, PLAYER_2, NUM_PlayerNumber, PlayerNumber_Invalid };
//            const std::string &PlayerNumberToString(PlayerNumber pn);
//            LuaDeclareType(PlayerNumber);
//   source:  static const char *PlayerNumberNames[] = { "P1", "P2" };
//            XToString(PlayerNumber);
//            LuaXType(PlayerNumber);

#include <memory>
#include <string>

#include "lua.h"

#include <strings.h>

#include "LuaManager.h"
#include "LuaReference.h"

// The value's name, cached on first use; the invalid value gives "".
// Fatal for a negative value, the count itself or a value past the invalid one.
const std::string &EnumToString(int iVal, int iMax, const char **szNameArray, std::unique_ptr<std::string> *pNameCache);

// Reads the argument at iPos as a value of the enumeration: its prefixed
// name, its bare name in any case or its number.  Nil or none gives iInvalid
// when bAllowInvalid; an unknown value raises "Expected %s; got %s", or, with
// bAllowAnything, is reported as a script error and gives iInvalid.
int CheckEnum(lua_State *L, const LuaReference &ReverseTable, int iPos, int iInvalid, const char *szType,
	      bool bAllowInvalid, bool bAllowAnything = false);

namespace Enum
{
// Pushes the value's Lua name; nil for the invalid value.
template <typename T>
void Push(lua_State *L, T iVal);
// CheckEnum with nil allowed; true unless the invalid value came back.
template <typename T>
bool Check(lua_State *L, int iPos, T &out, bool bAllowInvalid = true, bool bAllowAnything = false);

// Gives the enumeration table its metatable ("reverse", "name", "__index",
// "__type"); the stack is left as it was.
void SetMetatable(lua_State *L, const LuaReference &EnumTable, const LuaReference &EnumIndexTable, const char *szName);

// Builds the Lua global table of an enumeration and its reverse table.
void RegisterTable(lua_State *L, LuaReference &EnumTable, LuaReference &EnumIndexTable, const char *szName,
		   const char **szNames, int iCount);
} // namespace Enum

// Defines X##ToString(X) from the array X##Names.
#define XToString(X)                                                                                     \
	static_assert(sizeof(X##Names) / sizeof(X##Names[0]) == NUM_##X, "Wrong number of names for " #X); \
	const std::string &X##ToString(X x)                                                                  \
	{                                                                                                    \
		static std::unique_ptr<std::string> as_##X##Name[NUM_##X + 2];                               \
		return EnumToString(x, NUM_##X, X##Names, as_##X##Name);                                     \
	}

// Defines StringTo##X (case-insensitive; the invalid value when no name matches).
#define StringToX(X)                                                   \
	X StringTo##X(const std::string &s)                            \
	{                                                              \
		for (unsigned i = 0; i < NUM_##X; ++i)                 \
			if (strcasecmp(X##Names[i], s.c_str()) == 0)   \
				return static_cast<X>(i);              \
		return X##_Invalid;                                    \
	}

#define LuaDeclareType(X)                                                                     \
	namespace EnumTraits_##X                                                              \
	{                                                                                     \
	extern LuaReference ReverseTable;                                                     \
	extern LuaReference NameTable;                                                        \
	}                                                                                     \
	namespace Enum                                                                        \
	{                                                                                     \
	template <>                                                                           \
	void Push<X>(lua_State * L, X iVal);                                                  \
	template <>                                                                           \
	bool Check<X>(lua_State * L, int iPos, X & out, bool bAllowInvalid, bool bAllowAnything); \
	}

// Publishes X to Lua at every build of the bindings and defines Enum::Push<X>
// and Enum::Check<X>.
#define LuaXType(X)                                                                                   \
	namespace EnumTraits_##X                                                                      \
	{                                                                                             \
	LuaReference ReverseTable;                                                                    \
	LuaReference NameTable;                                                                       \
	}                                                                                             \
	static void Lua_Register##X(lua_State *L)                                                     \
	{                                                                                             \
		Enum::RegisterTable(L, EnumTraits_##X::NameTable, EnumTraits_##X::ReverseTable, #X, \
				    X##Names, NUM_##X);                                               \
	}                                                                                             \
	REGISTER_WITH_LUA_FUNCTION(Lua_Register##X)                                                   \
	namespace Enum                                                                                \
	{                                                                                             \
	template <>                                                                                   \
	void Push<X>(lua_State * L, X iVal)                                                           \
	{                                                                                             \
		if (iVal == X##_Invalid)                                                              \
		{                                                                                     \
			lua_pushnil(L);                                                               \
			return;                                                                       \
		}                                                                                     \
		EnumTraits_##X::NameTable.PushValue(L);                                            \
		lua_rawgeti(L, -1, static_cast<int>(iVal) + 1);                                       \
		lua_remove(L, -2);                                                                    \
	}                                                                                             \
	template <>                                                                                   \
	bool Check<X>(lua_State * L, int iPos, X & out, bool bAllowInvalid, bool bAllowAnything)      \
	{                                                                                             \
		out = static_cast<X>(CheckEnum(L, EnumTraits_##X::ReverseTable, iPos, X##_Invalid, #X, \
					       bAllowInvalid, bAllowAnything));                       \
		return out != X##_Invalid;                                                            \
	}                                                                                             \
	}
