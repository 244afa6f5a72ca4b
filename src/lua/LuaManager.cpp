#include "LuaManager.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include "LuaReference.h"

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

// The "Lua" lock.
class LuaLock
{
public:
	void Lock()
	{
		m_Mutex.lock();
		m_Owner = std::this_thread::get_id();
		++m_iCount;
	}
	void Unlock()
	{
		if (--m_iCount == 0)
			m_Owner = std::thread::id();
		m_Mutex.unlock();
	}
	bool IsLockedByThisThread() const { return m_iCount > 0 && m_Owner == std::this_thread::get_id(); }

private:
	std::recursive_mutex m_Mutex;
	std::thread::id m_Owner;
	int m_iCount = 0;
};

struct Impl
{
	LuaLock g_pLock;
	std::map<lua_State *, bool> g_ActiveStates;
	std::vector<lua_State *> g_FreeStates;
};
Impl *pImpl = nullptr;

int LuaPanic(lua_State *L)
{
	const char *szError = lua_tostring(L, -1);
	fprintf(stderr, "[Lua panic] %s\n", szError ? szError : "(error object is not a string)");
	std::abort();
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
	LUA = this;

	lua_State *L = luaL_newstate();
	if (L == nullptr)
	{
		fprintf(stderr, "Assertion 'L != nullptr' failed\n");
		std::abort();
	}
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
	return p;
}

void LuaManager::Release(lua_State *&p)
{
	pImpl->g_FreeStates.push_back(p);
	auto it = pImpl->g_ActiveStates.find(p);
	bool bDoUnlock = it->second;
	pImpl->g_ActiveStates.erase(it);
	if (bDoUnlock)
		pImpl->g_pLock.Unlock();
	p = nullptr;
}

void LuaManager::ReleaseLockTemporarily() { pImpl->g_pLock.Unlock(); }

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
