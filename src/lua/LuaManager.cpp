#include "LuaManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include "LuaBinding.h"
#include "LuaHelpers.h"
#include "LuaReference.h"
#include "LuaScript.h"
#include "RageException.h"
#include "RageFile.h"
#include "RageLog.h"
#include "RageThreads.h"
#include "RageTimer.h"
#include "RageUtil.h"
#include "SongScriptGuard.h"

LuaManager *LUA = nullptr;

namespace
{
// Created on first use: registrations come from static initialisers of many
// files in no defined order.  Never shrunk, never destroyed.
std::vector<LuaManager::RegisterFunction> &RegisterFunctions()
{
	static auto *pList = new std::vector<LuaManager::RegisterFunction>;
	return *pList;
}
std::vector<LuaManager::RegisterFunction> &LateRegisterFunctions()
{
	static auto *pList = new std::vector<LuaManager::RegisterFunction>;
	return *pList;
}

struct Impl
{
	RageMutex g_pLock{"Lua"};
	std::map<lua_State *, bool> g_ActiveStates;
	std::vector<lua_State *> g_FreeStates;
};
Impl *pImpl = nullptr;
LuaManager::ThreadListener *g_pThreadListener = nullptr;
unsigned g_iStateSerial = 0;

int LuaPanic(lua_State *L)
{
	LuaTraceback(L);
	std::string sError;
	LuaReadString(L, sError, -1);
	RageException::Throw("[Lua panic] %s", sError.c_str());
}

void OpenLibrary(lua_State *L, lua_CFunction pOpener)
{
	lua_pushcfunction(L, pOpener);
	lua_call(L, 0, 0);
}
} // namespace

LuaManager::LuaManager()
{
	pImpl = new Impl;
	++g_iStateSerial;
	LUA = this;

	lua_State *L = luaL_newstate();
	ASSERT(L != nullptr);
	lua_atpanic(L, LuaPanic);
	m_pLuaMain = L;

	OpenLibrary(L, luaopen_base);
	OpenLibrary(L, luaopen_math);
	OpenLibrary(L, luaopen_string);
	OpenLibrary(L, luaopen_table);
	OpenLibrary(L, luaopen_debug);

	// The thread table: keeps every pooled Lua thread reachable.
	lua_newtable(L);

	RebuildBindings();
}

LuaManager::~LuaManager()
{
	lua_close(m_pLuaMain);
	delete pImpl;
	pImpl = nullptr;
}

lua_State *LuaManager::Get()
{
	bool bLocked = false;
	if (!pImpl->g_pLock.IsLockedByThisThread())
	{
		pImpl->g_pLock.Lock();
		bLocked = true;
	}

	ASSERT(lua_gettop(m_pLuaMain) == 1);

	lua_State *p;
	if (pImpl->g_FreeStates.empty())
	{
		p = lua_newthread(m_pLuaMain);
		lua_rawseti(m_pLuaMain, 1, static_cast<int>(lua_objlen(m_pLuaMain, 1)) + 1);
	}
	else
	{
		p = pImpl->g_FreeStates.back();
		pImpl->g_FreeStates.pop_back();
	}
	pImpl->g_ActiveStates[p] = bLocked;
	if (g_pThreadListener != nullptr)
		g_pThreadListener->OnThreadGet(p);
	return p;
}

void LuaManager::Release(lua_State *&p)
{
	if (g_pThreadListener != nullptr)
		g_pThreadListener->OnThreadRelease(p);
	pImpl->g_FreeStates.push_back(p);
	ASSERT(lua_gettop(p) == 0);
	ASSERT(pImpl->g_ActiveStates.find(p) != pImpl->g_ActiveStates.end());
	auto it = pImpl->g_ActiveStates.find(p);
	bool bDoUnlock = it->second;
	pImpl->g_ActiveStates.erase(it);
	if (bDoUnlock)
		pImpl->g_pLock.Unlock();
	p = nullptr;
}

void LuaManager::ReleaseLockTemporarily()
{
	ASSERT(pImpl->g_pLock.IsLockedByThisThread());
	pImpl->g_pLock.Unlock();
}

void LuaManager::RetakeLock() { pImpl->g_pLock.Lock(); }

void LuaManager::RebuildBindings()
{
	lua_State *L = Get();
	auto &aFuncs = RegisterFunctions();
	for (size_t i = 0; i < aFuncs.size(); ++i)
		aFuncs[i](L);
	auto &aLate = LateRegisterFunctions();
	for (size_t i = 0; i < aLate.size(); ++i)
		aLate[i](L);
	Release(L);
}

void LuaManager::AddRegisterFunction(RegisterFunction pFunc) { RegisterFunctions().push_back(pFunc); }

void LuaManager::AddLateRegisterFunction(RegisterFunction pFunc) { LateRegisterFunctions().push_back(pFunc); }

void LuaManager::SetGlobal(const std::string &sName, int iValue)
{
	lua_State *L = Get();
	lua_pushinteger(L, iValue);
	lua_setglobal(L, sName.c_str());
	Release(L);
}

void LuaManager::SetGlobal(const std::string &sName, const std::string &sValue)
{
	lua_State *L = Get();
	lua_pushlstring(L, sValue.data(), sValue.size());
	lua_setglobal(L, sName.c_str());
	Release(L);
}

void LuaManager::UnsetGlobal(const std::string &sName)
{
	lua_State *L = Get();
	lua_pushnil(L);
	lua_setglobal(L, sName.c_str());
	Release(L);
}

void LuaManager::CollectGarbage()
{
	lua_State *L = Get();
	lua_gc(L, LUA_GCCOLLECT, 0);
	Release(L);
}

void LuaManager::CollectGarbageStep(int iStepSize)
{
	lua_State *L = Get();
	lua_gc(L, LUA_GCSTEP, iStepSize);
	Release(L);
}

void LuaManager::SetThreadListener(ThreadListener *pListener) { g_pThreadListener = pListener; }

unsigned LuaManager::GetStateSerial() { return g_iStateSerial; }

namespace
{
std::string ThreadKey()
{
	uint64_t iId = RageThread::GetCurrentId();
	return FormatString("%08x%08x", static_cast<unsigned>(iId >> 32), static_cast<unsigned>(iId & 0xFFFFFFFF));
}

// Leaves this program thread's variable table on the stack and returns true,
// or leaves nothing and returns false when there is none and bCreate is off.
bool GetThreadVariableTable(lua_State *L, bool bCreate)
{
	lua_getfield(L, LUA_REGISTRYINDEX, "LuaThreadVariableTable");
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		if (!bCreate)
			return false;
		lua_newtable(L);
		lua_pushvalue(L, -1);
		lua_setfield(L, LUA_REGISTRYINDEX, "LuaThreadVariableTable");
	}

	const std::string sKey = ThreadKey();
	lua_getfield(L, -1, sKey.c_str());
	if (!lua_isnil(L, -1))
	{
		lua_remove(L, -2);
		return true;
	}
	lua_pop(L, 1);
	if (!bCreate)
	{
		lua_pop(L, 1);
		return false;
	}
	lua_newtable(L);
	lua_pushinteger(L, 0);
	lua_rawseti(L, -2, 0);
	lua_pushvalue(L, -1);
	lua_setfield(L, -3, sKey.c_str());
	lua_remove(L, -2);
	return true;
}

// Adds iDelta to [0] of the table on top; returns the new count.
int AdjustThreadVariableCount(lua_State *L, int iDelta)
{
	ASSERT(lua_istable(L, -1));
	lua_rawgeti(L, -1, 0);
	ASSERT(lua_isnumber(L, -1) != 0);
	int iCount = static_cast<int>(lua_tointeger(L, -1)) + iDelta;
	lua_pop(L, 1);
	lua_pushinteger(L, iCount);
	lua_rawseti(L, -2, 0);
	return iCount;
}
} // namespace

void LuaThreadVariable::GetThreadVariable(lua_State *L)
{
	if (!GetThreadVariableTable(L, false))
	{
		lua_pop(L, 1);
		lua_pushnil(L);
		return;
	}
	lua_pushvalue(L, -2);
	lua_gettable(L, -2);
	lua_remove(L, -2);
	lua_remove(L, -2);
}

LuaThreadVariable::LuaThreadVariable(const std::string &sName, const std::string &sValue)
	: m_Name(new LuaReference), m_pOldValue(new LuaReference)
{
	lua_State *L = LUA->Get();
	LuaPushString(L, sName);
	m_Name->TakeFromStack(L);
	LuaPushString(L, sValue);
	SetFromStack(L);
	LUA->Release(L);
}

LuaThreadVariable::LuaThreadVariable(const std::string &sName, const LuaReference &Value)
	: m_Name(new LuaReference), m_pOldValue(new LuaReference)
{
	lua_State *L = LUA->Get();
	LuaPushString(L, sName);
	m_Name->TakeFromStack(L);
	Value.PushValue(L);
	SetFromStack(L);
	LUA->Release(L);
}

LuaThreadVariable::LuaThreadVariable(lua_State *L) : m_Name(new LuaReference), m_pOldValue(new LuaReference)
{
	lua_pushvalue(L, -2);
	m_Name->TakeFromStack(L);
	SetFromStack(L);
	lua_pop(L, 1);
}

// The new value is on top; it is popped.
void LuaThreadVariable::SetFromStack(lua_State *L)
{
	ASSERT(!m_pOldValue->IsSet());
	GetThreadVariableTable(L, true);

	m_Name->PushValue(L);
	lua_gettable(L, -2);
	m_pOldValue->TakeFromStack(L);

	m_Name->PushValue(L);
	lua_pushvalue(L, -3);
	lua_settable(L, -3);

	AdjustThreadVariableCount(L, +1);
	lua_pop(L, 2);
}

LuaThreadVariable::~LuaThreadVariable()
{
	lua_State *L = LUA->Get();
	GetThreadVariableTable(L, true);

	m_Name->PushValue(L);
	m_pOldValue->PushValue(L);
	lua_settable(L, -3);

	if (AdjustThreadVariableCount(L, -1) == 0)
	{
		lua_getfield(L, LUA_REGISTRYINDEX, "LuaThreadVariableTable");
		ASSERT(lua_istable(L, -1));
		lua_pushnil(L);
		lua_setfield(L, -2, ThreadKey().c_str());
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	LUA->Release(L);

	delete m_pOldValue;
	delete m_Name;
}

// The global functions every script sees: build identification, number and
// text helpers and the "lua" table.
namespace
{
// Fixed when this file is compiled.
std::string BuildDate()
{
	static const char *const aszMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
						"Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
	const std::string sDate = __DATE__; // "Mmm dd yyyy"
	int iMonth = 0;
	for (int i = 0; i < 12; ++i)
		if (sDate.compare(0, 3, aszMonths[i]) == 0)
			iMonth = i + 1;
	int iDay = atoi(sDate.substr(4, 2).c_str());
	return FormatString("%s%02d%02d", sDate.substr(7, 4).c_str(), iMonth, iDay);
}
std::string BuildTime() { return __TIME__; }
std::string ProductVersion() { return KORR_VERSION; }

#define PUSH_CONSTANT_GLOBAL(Name, Value)                       \
	int Lua_##Name(lua_State *L)                            \
	{                                                       \
		LuaPushString(L, Value);                        \
		return 1;                                       \
	}                                                       \
	void Register_##Name(lua_State *L) { lua_register(L, #Name, Lua_##Name); }

PUSH_CONSTANT_GLOBAL(ProductFamily, "Parrowind")
PUSH_CONSTANT_GLOBAL(ProductBrand, "Korrindale")
PUSH_CONSTANT_GLOBAL(ProductVersion, ProductVersion())
PUSH_CONSTANT_GLOBAL(ProductID, "Korrindale")
PUSH_CONSTANT_GLOBAL(VersionDate, BuildDate())
PUSH_CONSTANT_GLOBAL(VersionTime, BuildTime())
PUSH_CONSTANT_GLOBAL(BuildVersion, ProductVersion() + " (" + BuildDate() + ")")
#undef PUSH_CONSTANT_GLOBAL

// Arguments are checked from the last to the first.
int Lua_scale(lua_State *L)
{
	float h2 = static_cast<float>(luaL_checknumber(L, 5));
	float l2 = static_cast<float>(luaL_checknumber(L, 4));
	float h1 = static_cast<float>(luaL_checknumber(L, 3));
	float l1 = static_cast<float>(luaL_checknumber(L, 2));
	float x = static_cast<float>(luaL_checknumber(L, 1));
	LuaPushFloat(L, (h2 - l2) * (x - l1) / (h1 - l1) + l2);
	return 1;
}
void Register_scale(lua_State *L) { lua_register(L, "scale", Lua_scale); }

int Lua_clamp(lua_State *L)
{
	float b = static_cast<float>(luaL_checknumber(L, 3));
	float a = static_cast<float>(luaL_checknumber(L, 2));
	float x = static_cast<float>(luaL_checknumber(L, 1));
	float fLow = std::min(a, b);
	float fHigh = std::max(a, b);
	LuaPushFloat(L, std::min(std::max(x, fLow), fHigh));
	return 1;
}
void Register_clamp(lua_State *L) { lua_register(L, "clamp", Lua_clamp); }

int Lua_quantize(lua_State *L)
{
	double x = luaL_checknumber(L, 1);
	double fStep = luaL_checknumber(L, 2);
	LuaPushDouble(L, fStep == 0 ? x : floor(x / fStep + 0.5) * fStep);
	return 1;
}
int Lua_round(lua_State *L)
{
	double x = luaL_checknumber(L, 1);
	double fPlaces = luaL_optnumber(L, 2, 0);
	double m = pow(10.0, fPlaces);
	LuaPushDouble(L, x >= 0 ? floor(x * m + 0.5) / m : ceil(x * m - 0.5) / m);
	return 1;
}
void Register_math_quantize(lua_State *L)
{
	lua_getglobal(L, "math");
	lua_pushcfunction(L, Lua_quantize);
	lua_setfield(L, -2, "quantize");
	lua_pop(L, 1);
}
void Register_math_round(lua_State *L)
{
	lua_getglobal(L, "math");
	lua_pushcfunction(L, Lua_round);
	lua_setfield(L, -2, "round");
	lua_pop(L, 1);
}

int Lua_ReplaceMarkers(lua_State *L)
{
	size_t iLen;
	const char *szText = luaL_checklstring(L, 1, &iLen);
	luaL_checktype(L, 2, LUA_TTABLE);
	const std::string sText(szText, iLen);

	std::string sResult;
	size_t iPos = 0;
	while (iPos < sText.size())
	{
		size_t iOpen = sText.find('{', iPos);
		size_t iClose = iOpen == std::string::npos ? iOpen : sText.find('}', iOpen + 1);
		if (iClose == std::string::npos)
		{
			sResult += sText.substr(iPos);
			break;
		}
		sResult += sText.substr(iPos, iOpen - iPos);
		const std::string sKey = sText.substr(iOpen + 1, iClose - iOpen - 1);
		LuaPushString(L, sKey);
		lua_gettable(L, 2);
		if (lua_isnil(L, -1))
		{
			sResult += sText.substr(iOpen, iClose - iOpen + 1);
		}
		else
		{
			lua_getglobal(L, "tostring");
			lua_insert(L, -2);
			lua_call(L, 1, 1);
			std::string sValue;
			LuaReadString(L, sValue, -1);
			sResult += sValue;
		}
		lua_pop(L, 1);
		iPos = iClose + 1;
	}
	LuaPushString(L, sResult);
	return 1;
}
void Register_ReplaceMarkers(lua_State *L) { lua_register(L, "ReplaceMarkers", Lua_ReplaceMarkers); }

std::string CheckText(lua_State *L, int iArg)
{
	size_t iLen;
	const char *sz = luaL_checklstring(L, iArg, &iLen);
	return std::string(sz, iLen);
}

int Lua_Trace(lua_State *L)
{
	std::string sText = CheckText(L, 1);
	if (LOG != nullptr)
		LOG->LogTrace("%s", sText.c_str());
	return 0;
}
int Lua_Trace2(lua_State *L)
{
	std::string sTag = CheckText(L, 1);
	if (lua_gettop(L) < 2)
	{
		if (LOG != nullptr)
			LOG->LogTrace("%s", sTag.c_str());
		return 0;
	}
	std::string sText = CheckText(L, 2);
	if (LOG != nullptr)
		LOG->LogTrace("[%s] %s", sTag.c_str(), sText.c_str());
	return 0;
}
int Lua_Warn(lua_State *L)
{
	std::string sText = CheckText(L, 1);
	if (LOG != nullptr)
		LOG->LogWarning("%s", sText.c_str());
	return 0;
}
int Lua_Flush(lua_State *)
{
	if (LOG != nullptr)
		LOG->Flush();
	return 0;
}
int Lua_CheckType(lua_State *L)
{
	std::string sClass = CheckText(L, 1);
	lua_pushboolean(L, LuaBinding::IsObjectOfClass(L, 2, sClass));
	return 1;
}

bool ReadWholeFile(const std::string &sPath, std::string &sOut)
{
	RageFile f;
	std::string sText;
	if (!f.Open(sPath, ModeRead) || f.Read(sText) < 0)
	{
		if (LOG != nullptr)
			LOG->LogWarning("GetFileContents(%s): %s", sPath.c_str(), f.GetError().c_str());
		return false;
	}
	sOut = sText;
	return true;
}

int Lua_ReadFile(lua_State *L)
{
	std::string sPath = CheckText(L, 1);
	if (SongScriptGuard::IsBlocked(sPath))
	{
		lua_pushnil(L);
		lua_pushliteral(L, "a song's scripts don't run during a money match");
		return 2;
	}
	std::string sText;
	LUA->ReleaseLockTemporarily();
	bool bRead = ReadWholeFile(sPath, sText);
	LUA->RetakeLock();
	if (!bRead)
	{
		lua_pushnil(L);
		lua_pushliteral(L, "error");
		return 2;
	}
	LuaPushString(L, sText);
	return 1;
}

int Lua_RunWithThreadVariables(lua_State *L)
{
	luaL_checktype(L, 1, LUA_TFUNCTION);
	luaL_checktype(L, 2, LUA_TTABLE);

	std::vector<std::unique_ptr<LuaThreadVariable>> apVariables;
	lua_pushnil(L);
	while (lua_next(L, 2))
	{
		lua_pushvalue(L, -2);
		lua_pushvalue(L, -2);
		apVariables.push_back(std::make_unique<LuaThreadVariable>(L));
		lua_pop(L, 1);
	}
	lua_remove(L, 2);

	// The variables are restored before an error goes on to the caller.
	int iStatus = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
	while (!apVariables.empty())
		apVariables.pop_back();
	if (iStatus != 0)
		lua_error(L);
	return lua_gettop(L);
}

int Lua_GetThreadVariable(lua_State *L)
{
	luaL_checkstring(L, 1);
	lua_pushvalue(L, 1);
	LuaThreadVariable::GetThreadVariable(L);
	return 1;
}

int Lua_TimeFunction(lua_State *L)
{
	std::string sName = CheckText(L, 1);
	luaL_checktype(L, 2, LUA_TFUNCTION);
	lua_remove(L, 1);
	RageTimer timer;
	timer.Reset();
	lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
	if (LOG != nullptr)
		LOG->LogTrace("%s took %.3f ms", sName.c_str(), timer.SecondsAgo() * 1000);
	return lua_gettop(L);
}

int Lua_ReportScriptError(lua_State *L)
{
	std::string sMessage = "Script error occurred.";
	std::string sType = "LUA_ERROR";
	if (lua_isstring(L, 1))
		LuaReadString(L, sMessage, 1);
	if (lua_isstring(L, 2))
		LuaReadString(L, sType, 2);
	ReportScriptError(sMessage, sType);
	return 0;
}

int Lua_AddCleanup(lua_State *L)
{
	luaL_checktype(L, 1, LUA_TFUNCTION);
	lua_getfield(L, LUA_REGISTRYINDEX, "LuaCleanups");
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		lua_newtable(L);
		lua_pushvalue(L, -1);
		lua_setfield(L, LUA_REGISTRYINDEX, "LuaCleanups");
	}
	lua_pushvalue(L, 1);
	lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
	lua_pop(L, 1);
	return 0;
}

int Lua_RemoveCleanup(lua_State *L)
{
	luaL_checktype(L, 1, LUA_TFUNCTION);
	lua_getfield(L, LUA_REGISTRYINDEX, "LuaCleanups");
	if (!lua_istable(L, -1))
		return 0;
	const int iTable = lua_gettop(L);
	const int iCount = static_cast<int>(lua_objlen(L, iTable));
	for (int i = iCount; i >= 1; --i)
	{
		lua_rawgeti(L, iTable, i);
		bool bSame = lua_rawequal(L, -1, 1) != 0;
		lua_pop(L, 1);
		if (!bSame)
			continue;
		for (int j = i; j < iCount; ++j)
		{
			lua_rawgeti(L, iTable, j + 1);
			lua_rawseti(L, iTable, j);
		}
		lua_pushnil(L);
		lua_rawseti(L, iTable, iCount);
		break;
	}
	return 0;
}

const luaL_Reg g_LuaLibrary[] = {
	{"Trace", Lua_Trace},
	{"Trace2", Lua_Trace2},
	{"Warn", Lua_Warn},
	{"Flush", Lua_Flush},
	{"CheckType", Lua_CheckType},
	{"ReadFile", Lua_ReadFile},
	{"RunWithThreadVariables", Lua_RunWithThreadVariables},
	{"GetThreadVariable", Lua_GetThreadVariable},
	{"TimeFunction", Lua_TimeFunction},
	{"ReportScriptError", Lua_ReportScriptError},
	{"AddCleanup", Lua_AddCleanup},
	{"RemoveCleanup", Lua_RemoveCleanup},
	{nullptr, nullptr},
};
void Register_lua(lua_State *L)
{
	luaL_register(L, "lua", g_LuaLibrary);
	lua_pop(L, 1);
}

struct RegisterGlobals
{
	RegisterGlobals()
	{
		for (LuaManager::RegisterFunction pFunc :
		     {Register_ProductFamily, Register_ProductBrand, Register_ProductVersion, Register_ProductID,
		      Register_VersionDate, Register_VersionTime, Register_BuildVersion, Register_scale, Register_clamp,
		      Register_math_quantize, Register_math_round, Register_ReplaceMarkers, Register_lua})
			LuaManager::AddRegisterFunction(pFunc);
	}
} g_RegisterGlobals;
} // namespace

// ---- The Lua API description ----

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "XNode.h"

namespace
{
	struct ApiClass
	{
		std::string sBase;
		std::vector<std::string> methods;
	};

	struct ApiCollection
	{
		std::vector<std::string> functions;
		std::map<std::string, ApiClass> classes;
		std::map<std::string, std::string> singletons;
		std::map<std::string, std::vector<std::string>> enums;
		std::map<std::string, float> numbers;
		std::map<std::string, std::string> strings;
		std::map<std::string, std::vector<std::string>> namespaces;
	};

	std::string KeyText(lua_State *L, int iIndex)
	{
		const int t = lua_type(L, iIndex);
		if (t != LUA_TSTRING && t != LUA_TNUMBER)
			return std::string();
		lua_pushvalue(L, iIndex);
		std::string s = lua_tostring(L, -1);
		lua_pop(L, 1);
		return s;
	}

	std::vector<std::string> SortedKeys(lua_State *L, int iTable)
	{
		std::vector<std::string> keys;
		lua_pushnil(L);
		while (lua_next(L, iTable) != 0)
		{
			keys.push_back(KeyText(L, -2));
			lua_pop(L, 1);
		}
		std::sort(keys.begin(), keys.end());
		return keys;
	}

	// The value at iValue as a bound class's method table; false when it is not one.
	bool CollectClass(lua_State *L, int iValue, ApiCollection &out)
	{
		if (!lua_getmetatable(L, iValue))
			return false;
		lua_getfield(L, -1, "class");
		if (lua_type(L, -1) != LUA_TSTRING)
		{
			lua_pop(L, 2);
			return false;
		}
		const std::string sClass = lua_tostring(L, -1);
		lua_pop(L, 2);
		ApiClass &c = out.classes[sClass];
		luaL_getmetatable(L, sClass.c_str());
		ASSERT(!lua_isnil(L, -1));
		lua_getfield(L, -1, "base");
		if (lua_type(L, -1) == LUA_TSTRING)
			c.sBase = lua_tostring(L, -1);
		lua_pop(L, 2);
		c.methods = SortedKeys(L, iValue);
		return true;
	}

	void CollectTyped(lua_State *L, int iValue, const std::string &sName, ApiCollection &out)
	{
		if (!luaL_getmetafield(L, iValue, "__type"))
			return;
		lua_pushvalue(L, iValue);
		lua_call(L, 1, 1);
		if (lua_type(L, -1) == LUA_TSTRING)
		{
			const std::string sType = lua_tostring(L, -1);
			if (sType == "Enum")
			{
				std::vector<std::string> &values = out.enums[sName];
				for (int i = 1;; ++i)
				{
					lua_rawgeti(L, iValue, i);
					if (lua_isnil(L, -1))
					{
						lua_pop(L, 1);
						break;
					}
					values.push_back(lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "");
					lua_pop(L, 1);
				}
			}
			else
			{
				out.singletons[sName] = sType;
			}
		}
		lua_pop(L, 1);
	}

	void CollectGlobals(lua_State *L, ApiCollection &out)
	{
		lua_pushnil(L);
		while (lua_next(L, LUA_GLOBALSINDEX) != 0)
		{
			const std::string sName = KeyText(L, -2);
			const int iValue = lua_gettop(L);
			switch (lua_type(L, iValue))
			{
			case LUA_TNUMBER:
				out.numbers[sName] = static_cast<float>(lua_tonumber(L, iValue));
				break;
			case LUA_TSTRING:
				out.strings[sName] = lua_tostring(L, iValue);
				break;
			case LUA_TFUNCTION:
				out.functions.push_back(sName);
				break;
			case LUA_TTABLE:
				if (!CollectClass(L, iValue, out))
					CollectTyped(L, iValue, sName, out);
				break;
			case LUA_TUSERDATA:
				CollectTyped(L, iValue, sName, out);
				break;
			default:
				break;
			}
			lua_settop(L, iValue - 1);
		}
	}

	void CollectNamespaces(lua_State *L, ApiCollection &out)
	{
		lua_pushcfunction(L, luaopen_package);
		lua_call(L, 0, 0);
		lua_getglobal(L, "package");
		ASSERT(lua_istable(L, -1));
		lua_getfield(L, -1, "loaded");
		ASSERT(lua_istable(L, -1));
		const int iLoaded = lua_gettop(L);
		static const char *const standard[] = {"_G", "coroutine", "debug", "math", "package", "string", "table"};
		lua_pushnil(L);
		while (lua_next(L, iLoaded) != 0)
		{
			const std::string sName = KeyText(L, -2);
			const bool bStandard = std::find_if(std::begin(standard), std::end(standard),
				[&](const char *s) { return sName == s; }) != std::end(standard);
			if (!bStandard && lua_istable(L, -1))
				out.namespaces[sName] = SortedKeys(L, lua_gettop(L));
			lua_pop(L, 1);
		}
		lua_pop(L, 2);
	}

	bool IsWhole(float v)
	{
		return std::fabs(v) >= 8388608.0f || v == std::trunc(v);
	}
}

XNode *LuaManager::ExportApiDescription()
{
	ApiCollection api;
	lua_State *L = Get();
	CollectGlobals(L, api);
	CollectNamespaces(L, api);
	Release(L);

	XNode *pRoot = new XNode("Lua");
	XNode *pFunctions = pRoot->AppendChild("GlobalFunctions");
	XNode *pClasses = pRoot->AppendChild("Classes");
	XNode *pNamespaces = pRoot->AppendChild("Namespaces");
	XNode *pSingletons = pRoot->AppendChild("Singletons");
	XNode *pEnums = pRoot->AppendChild("Enums");
	XNode *pConstants = pRoot->AppendChild("Constants");

	std::sort(api.functions.begin(), api.functions.end());
	for (const std::string &sName : api.functions)
		pFunctions->AppendChild("Function")->AppendAttr("name", sName);
	for (const auto &[sName, c] : api.classes)
	{
		XNode *pClass = pClasses->AppendChild("Class");
		pClass->AppendAttr("name", sName);
		if (!c.sBase.empty())
			pClass->AppendAttr("base", c.sBase);
		for (const std::string &sMethod : c.methods)
			pClass->AppendChild("Function")->AppendAttr("name", sMethod);
	}
	for (const auto &[sName, sClass] : api.singletons)
	{
		if (api.classes.count(sName) != 0)
			continue;
		XNode *pSingleton = pSingletons->AppendChild("Singleton");
		pSingleton->AppendAttr("name", sName);
		pSingleton->AppendAttr("class", sClass);
	}
	for (const auto &[sName, functions] : api.namespaces)
	{
		XNode *pNamespace = pNamespaces->AppendChild("Namespace");
		pNamespace->AppendAttr("name", sName);
		for (const std::string &sFunction : functions)
			pNamespace->AppendChild("Function")->AppendAttr("name", sFunction);
	}
	for (const auto &[sName, values] : api.enums)
	{
		XNode *pEnum = pEnums->AppendChild("Enum");
		pEnum->AppendAttr("name", sName);
		for (size_t i = 0; i < values.size(); ++i)
		{
			XNode *pValue = pEnum->AppendChild("EnumValue");
			pValue->AppendAttr("name", "'" + values[i] + "'");
			pValue->AppendAttr("value", static_cast<unsigned>(i));
		}
	}
	for (const auto &[sName, fValue] : api.numbers)
	{
		XNode *pConstant = pConstants->AppendChild("Constant");
		pConstant->AppendAttr("name", sName);
		if (IsWhole(fValue))
			pConstant->AppendAttr("value", static_cast<int>(fValue));
		else
			pConstant->AppendAttr("value", fValue);
	}
	for (const auto &[sName, sValue] : api.strings)
	{
		XNode *pConstant = pConstants->AppendChild("Constant");
		pConstant->AppendAttr("name", sName);
		pConstant->AppendAttr("value", "'" + sValue + "'");
	}
	return pRoot;
}
