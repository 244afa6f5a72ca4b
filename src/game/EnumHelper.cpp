#include "EnumHelper.h"

#include <cctype>

#include "lauxlib.h"

#include "LuaHelpers.h"
#include "LuaScript.h"
#include "RageException.h"
#include "RageUtil.h"

const std::string &EnumToString(int iVal, int iMax, const char **szNameArray, std::unique_ptr<std::string> *pNameCache)
{
	if (pNameCache[0].get() == nullptr)
	{
		for (int i = 0; i < iMax; ++i)
			pNameCache[i] = std::make_unique<std::string>(szNameArray[i]);
		pNameCache[iMax + 1] = std::make_unique<std::string>();
	}
	const char *szHint = szNameArray[0];
	if (pNameCache[0]->empty())
		FAIL_M(FormatString("First enum name is empty! Enum hint: %s", szHint));
	if (iVal < 0)
		FAIL_M(FormatString("Value %i cannot be negative for enums! Enum hint: %s", iVal, szHint));
	if (iVal == iMax)
		FAIL_M(FormatString("Value %i cannot be a string with value %i! Enum hint: %s", iVal, iVal, szHint));
	if (iVal > iMax + 1)
		FAIL_M(FormatString("Value %i is past the invalid value %i! Enum hint: %s", iVal, iMax + 1, szHint));
	return *pNameCache[iVal];
}

int CheckEnum(lua_State *L, const LuaReference &ReverseTable, int iPos, int iInvalid, const char *szType,
	      bool bAllowInvalid, bool bAllowAnything)
{
	luaL_checkany(L, iPos);
	if (lua_isnil(L, iPos))
	{
		if (bAllowInvalid)
			return iInvalid;
		luaL_error(L, "Expected %s; got nil", szType);
	}

	if (iPos < 0 && iPos > LUA_REGISTRYINDEX)
		iPos = lua_gettop(L) + 1 + iPos;
	ReverseTable.PushValue(L);
	lua_pushvalue(L, iPos);
	lua_gettable(L, -2);
	if (lua_isnil(L, -1) && lua_type(L, iPos) == LUA_TSTRING)
	{
		lua_pop(L, 1);
		std::string sLower = lua_tostring(L, iPos);
		for (char &c : sLower)
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		lua_pushlstring(L, sLower.data(), sLower.size());
		lua_gettable(L, -2);
	}
	if (!lua_isnil(L, -1))
	{
		int iRet = static_cast<int>(lua_tointeger(L, -1));
		lua_pop(L, 2);
		return iRet;
	}
	lua_pop(L, 2);

	std::string sGot;
	if (lua_type(L, iPos) == LUA_TSTRING || lua_type(L, iPos) == LUA_TNUMBER)
		sGot = FormatString("\"%s\"", lua_tostring(L, iPos));
	else
		sGot = luaL_typename(L, iPos);
	std::string sError = FormatString("Expected %s; got %s", szType, sGot.c_str());
	if (bAllowAnything)
	{
		ReportScriptError(sError);
		return iInvalid;
	}
	luaL_error(L, "%s", sError.c_str());
	return iInvalid;
}

namespace Enum
{
void SetMetatable(lua_State *L, const LuaReference &EnumTable, const LuaReference &EnumIndexTable, const char *szName)
{
	EnumTable.PushValue(L);
	lua_newtable(L);
	EnumIndexTable.PushValue(L);
	lua_setfield(L, -2, "reverse");
	lua_pushstring(L, szName);
	lua_setfield(L, -2, "name");
	lua_getglobal(L, "Enum");
	if (!lua_istable(L, -1))
	{
		// The shared "Enum" table is created with the first enumeration.
		lua_pop(L, 1);
		lua_newtable(L);
		lua_pushvalue(L, -1);
		lua_setglobal(L, "Enum");
	}
	lua_setfield(L, -2, "__index");
	lua_pushstring(L, "Enum");
	LuaMakeValuesFunction(L, 1);
	lua_setfield(L, -2, "__type");
	lua_setmetatable(L, -2);
	lua_pop(L, 1);
}

void RegisterTable(lua_State *L, LuaReference &EnumTable, LuaReference &EnumIndexTable, const char *szName,
		   const char **szNames, int iCount)
{
	lua_newtable(L);
	for (int i = 0; i < iCount; ++i)
	{
		std::string sName = FormatString("%s_%s", szName, szNames[i]);
		lua_pushstring(L, sName.c_str());
		lua_rawseti(L, -2, i + 1);
	}
	lua_pushvalue(L, -1);
	lua_setglobal(L, szName);
	EnumTable.TakeFromStack(L);

	lua_newtable(L);
	for (int i = 0; i < iCount; ++i)
	{
		std::string sName = FormatString("%s_%s", szName, szNames[i]);
		lua_pushinteger(L, i);
		lua_setfield(L, -2, sName.c_str());

		std::string sLower = szNames[i];
		for (char &c : sLower)
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		lua_pushinteger(L, i);
		lua_setfield(L, -2, sLower.c_str());

		lua_pushinteger(L, i);
		lua_rawseti(L, -2, i);
	}
	EnumIndexTable.TakeFromStack(L);

	SetMetatable(L, EnumTable, EnumIndexTable, szName);
}
} // namespace Enum
