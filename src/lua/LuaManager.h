#pragma once

// The one Lua 5.1 interpreter of the program and its lock.
//
// Native code never keeps a lua_State: it borrows a Lua thread with
// LUA->Get(), works on its stack, leaves the stack empty and gives it back
// with LUA->Release(L).  The first Get of a program thread takes the "Lua"
// lock; nested Get/Release pairs on the same program thread do not lock again.

#include <string>

struct lua_State;
class LuaReference;
class XNode;

class LuaManager
{
public:
	using RegisterFunction = void (*)(lua_State *L);

	LuaManager();
	~LuaManager();
	LuaManager(const LuaManager &) = delete;
	LuaManager &operator=(const LuaManager &) = delete;

	// Borrow a Lua thread with an empty stack; takes the Lua lock unless this
	// program thread already holds it.
	lua_State *Get();
	// Give a borrowed thread back (its stack must be empty); unlocks when the
	// matching Get locked; sets p to null.
	void Release(lua_State *&p);

	// Around blocking native work inside a Lua-bound method: lets other
	// program threads run Lua meanwhile.  Touch no Lua state in between.
	void ReleaseLockTemporarily();
	void RetakeLock();

	// Runs every register function, then every late register function.
	void RebuildBindings();

	// Usable from static initialisers, before any LuaManager exists.
	static void AddRegisterFunction(RegisterFunction pFunc);
	static void AddLateRegisterFunction(RegisterFunction pFunc);

	void SetGlobal(const std::string &sName, int iValue);
	void SetGlobal(const std::string &sName, const std::string &sValue);
	void UnsetGlobal(const std::string &sName);

	void CollectGarbage();

	// The description of everything scripts can reach (global functions,
	// classes, libraries, singletons, enumerations, constants); the caller
	// owns the tree. Opens the package library for the rest of the run.
	XNode *ExportApiDescription();
	void CollectGarbageStep(int iStepSize);

	// Told of every Lua thread handed out and given back, under the Lua lock
	// (the theme-script debugger hooks its threads this way).  Null: nobody.
	class ThreadListener
	{
	public:
		virtual ~ThreadListener() = default;
		virtual void OnThreadGet(lua_State *L) = 0;
		virtual void OnThreadRelease(lua_State *L) = 0;
	};
	static void SetThreadListener(ThreadListener *pListener);

	// Counts the Lua states built in this process, so registry keys kept from
	// an earlier state are never used on a later one.
	static unsigned GetStateSerial();

private:
	lua_State *m_pLuaMain = nullptr;
};

extern LuaManager *LUA;

// Adds a register function from the static initialiser of a source file:
//   static void LuaRegisterMyGlobals(lua_State *L) { ... }
//   REGISTER_WITH_LUA_FUNCTION(LuaRegisterMyGlobals);
#define REGISTER_WITH_LUA_FUNCTION(Fn)                                     \
	namespace                                                          \
	{                                                                  \
	struct RegisterWithLua_##Fn                                        \
	{                                                                  \
		RegisterWithLua_##Fn() { LuaManager::AddRegisterFunction(Fn); } \
	} g_RegisterWithLua_##Fn;                                          \
	}

// A Lua variable scoped to the calling program thread, such as
// "LoadingScreen".  Two live variables of one name on one thread nest: the
// later one must end first, restoring the value it replaced.
class LuaThreadVariable
{
public:
	LuaThreadVariable(const std::string &sName, const std::string &sValue);
	LuaThreadVariable(const std::string &sName, const LuaReference &Value);
	// Takes the name (below the top) and the value (on top); pops both.
	explicit LuaThreadVariable(lua_State *L);
	~LuaThreadVariable();
	LuaThreadVariable(const LuaThreadVariable &) = delete;
	LuaThreadVariable &operator=(const LuaThreadVariable &) = delete;

	// Replaces the name on top of the stack by this program thread's value
	// of that variable, or nil.
	static void GetThreadVariable(lua_State *L);

private:
	void SetFromStack(lua_State *L);

	LuaReference *m_Name = nullptr;
	LuaReference *m_pOldValue = nullptr;
};
