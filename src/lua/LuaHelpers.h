#pragma once

// Moving native values onto and off a Lua stack.  All work on a Lua thread
// the caller borrowed; none borrows or releases one.

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

void LuaPushBool(lua_State *L, bool bValue);
void LuaPushFloat(lua_State *L, float fValue);
void LuaPushDouble(lua_State *L, double dValue);
void LuaPushInt(lua_State *L, int iValue);
void LuaPushUnsigned(lua_State *L, uint32_t uValue);
void LuaPushUInt64(lua_State *L, uint64_t uValue);
void LuaPushString(lua_State *L, const std::string &sValue);

// Readers write the variable from the value at iIndex, which stays on the
// stack.  Only LuaReadString can fail (a value neither string nor number).
bool LuaReadBool(lua_State *L, bool &bOut, int iIndex);
bool LuaReadFloat(lua_State *L, float &fOut, int iIndex);
bool LuaReadInt(lua_State *L, int &iOut, int iIndex);
bool LuaReadUnsigned(lua_State *L, unsigned &uOut, int iIndex);
// A number is converted to text in its stack slot.
bool LuaReadString(lua_State *L, std::string &sOut, int iIndex);

// The table on top: elements 1.. up to the first nil appended to aOut.
void LuaReadStringArray(lua_State *L, std::vector<std::string> &aOut);
void LuaPushBoolArray(lua_State *L, const std::vector<bool> &aIn);
// The table on top: element i+1 read into aOut[i] for each existing i.
void LuaReadBoolArray(lua_State *L, std::vector<bool> &aOut);

// Raises "bad argument #%d to \"%s\" (%s expected, got %s)", naming the
// given value by its "__type" when it has one.  Does not return.
[[noreturn]] void LuaTypeError(lua_State *L, int iArg, const std::string &sExpectedType);

// Pops n values and pushes a function returning them.
void LuaMakeValuesFunction(lua_State *L, int iCount);

// With the source table below the destination table on top: calls the Lua
// global "DeepCopy"(source, destination) and pops both.
void DeepCopy(lua_State *L);
