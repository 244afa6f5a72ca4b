#include "LuaHelpers.h"

#include "lua.h"
#include "lauxlib.h"

#include "RageException.h"

void LuaPushBool(lua_State *L, bool bValue) { lua_pushboolean(L, bValue); }
void LuaPushFloat(lua_State *L, float fValue) { lua_pushnumber(L, static_cast<double>(fValue)); }
void LuaPushDouble(lua_State *L, double dValue) { lua_pushnumber(L, dValue); }
void LuaPushInt(lua_State *L, int iValue) { lua_pushinteger(L, iValue); }
void LuaPushUnsigned(lua_State *L, uint32_t uValue) { lua_pushnumber(L, static_cast<double>(uValue)); }
void LuaPushUInt64(lua_State *L, uint64_t uValue) { lua_pushnumber(L, static_cast<double>(uValue)); }
void LuaPushString(lua_State *L, const std::string &sValue) { lua_pushlstring(L, sValue.data(), sValue.size()); }

bool LuaReadBool(lua_State *L, bool &bOut, int iIndex)
{
	bOut = lua_toboolean(L, iIndex) != 0;
	return true;
}

bool LuaReadFloat(lua_State *L, float &fOut, int iIndex)
{
	fOut = static_cast<float>(lua_tonumber(L, iIndex));
	return true;
}

bool LuaReadInt(lua_State *L, int &iOut, int iIndex)
{
	// lua_tointeger truncates toward zero (LUA_NUMBER2INTEGER is a cast).
	iOut = static_cast<int>(lua_tointeger(L, iIndex));
	return true;
}

bool LuaReadUnsigned(lua_State *L, unsigned &uOut, int iIndex)
{
	int iValue;
	LuaReadInt(L, iValue, iIndex);
	uOut = static_cast<unsigned>(iValue);
	return true;
}

bool LuaReadString(lua_State *L, std::string &sOut, int iIndex)
{
	size_t iLen;
	const char *pStr = lua_tolstring(L, iIndex, &iLen);
	if (pStr == nullptr)
	{
		sOut.clear();
		return false;
	}
	sOut.assign(pStr, iLen);
	return true;
}

void LuaReadStringArray(lua_State *L, std::vector<std::string> &aOut)
{
	luaL_checktype(L, -1, LUA_TTABLE);
	for (int i = 1;; ++i)
	{
		lua_rawgeti(L, -1, i);
		if (lua_isnil(L, -1))
		{
			lua_pop(L, 1);
			break;
		}
		std::string sValue;
		LuaReadString(L, sValue, -1);
		aOut.push_back(sValue);
		lua_pop(L, 1);
	}
}

void LuaPushBoolArray(lua_State *L, const std::vector<bool> &aIn)
{
	lua_createtable(L, static_cast<int>(aIn.size()), 0);
	for (size_t i = 0; i < aIn.size(); ++i)
	{
		lua_pushboolean(L, aIn[i]);
		lua_rawseti(L, -2, static_cast<int>(i) + 1);
	}
}

void LuaReadBoolArray(lua_State *L, std::vector<bool> &aOut)
{
	luaL_checktype(L, -1, LUA_TTABLE);
	for (size_t i = 0; i < aOut.size(); ++i)
	{
		lua_rawgeti(L, -1, static_cast<int>(i) + 1);
		aOut[i] = lua_toboolean(L, -1) != 0;
		lua_pop(L, 1);
	}
}

namespace
{
int ReturnUpvalues(lua_State *L)
{
	int iCount = static_cast<int>(lua_tointeger(L, lua_upvalueindex(1)));
	luaL_checkstack(L, iCount, "LuaMakeValuesFunction");
	for (int i = 0; i < iCount; ++i)
		lua_pushvalue(L, lua_upvalueindex(i + 2));
	return iCount;
}
} // namespace

void LuaMakeValuesFunction(lua_State *L, int iCount)
{
	lua_pushinteger(L, iCount);
	lua_insert(L, -iCount - 1);
	lua_pushcclosure(L, ReturnUpvalues, iCount + 1);
}

namespace
{
// The given value's type name: its "__type" result, else the Lua type name.
std::string TypeNameOf(lua_State *L, int iArg)
{
	if (luaL_callmeta(L, iArg, "__type"))
	{
		std::string sName;
		if (lua_type(L, -1) == LUA_TSTRING)
			LuaReadString(L, sName, -1);
		lua_pop(L, 1);
		return sName;
	}
	return luaL_typename(L, iArg);
}
} // namespace

void LuaTypeError(lua_State *L, int iArg, const std::string &sExpectedType)
{
	std::string sGot = TypeNameOf(L, iArg);
	lua_Debug ar;
	if (!lua_getstack(L, 0, &ar))
		luaL_error(L, "invalid type (%s expected, got %s)", sExpectedType.c_str(), sGot.c_str());
	lua_getinfo(L, "n", &ar);
	luaL_error(L, "bad argument #%d to \"%s\" (%s expected, got %s)", iArg, ar.name ? ar.name : "(unknown)",
		   sExpectedType.c_str(), sGot.c_str());
	// luaL_error unwinds; this is never reached.
	abort();
}

void DeepCopy(lua_State *L)
{
	luaL_checktype(L, -2, LUA_TTABLE);
	luaL_checktype(L, -1, LUA_TTABLE);
	lua_getglobal(L, "DeepCopy");
	if (lua_isnil(L, -1))
		FAIL_M("DeepCopy() missing");
	if (!lua_isfunction(L, -1))
		FAIL_M("DeepCopy() not a function");
	lua_insert(L, -3);
	lua_call(L, 2, 0);
}
