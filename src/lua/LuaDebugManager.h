#pragma once
// The theme-script debugger of a game started with "--lua-debugger[=ADDRESS]":
// owns the debugger engine (from construction to destruction, with or without
// a client) and its socket server, and hooks every Lua thread the Lua manager
// hands out.

#include <memory>
#include <string>

#include "LuaManager.h"

struct lua_State;

namespace LuaDebug
{
	class Debugger;
	class Server;
}

class LuaDebugManager : public LuaManager::ThreadListener
{
public:
	LuaDebugManager();
	~LuaDebugManager() override;
	LuaDebugManager(const LuaDebugManager &) = delete;
	LuaDebugManager &operator=(const LuaDebugManager &) = delete;

	// Starts the server on ADDRESS ("127.0.0.1:8173" when empty), replacing
	// any earlier one; failures are logged and leave no server.
	void Start(const std::string &address, bool paused);
	bool HasServer() const { return m_server != nullptr; }

	void OnThreadActivated(lua_State *L);
	void OnThreadDeactivated(lua_State *L);

	// Start-up: with "--lua-debugger" on the command line, creates the
	// manager in g_pLuaDebugManager and starts it ("--lua-debugger-paused"
	// makes the first Lua code wait for a client). Without it, nothing.
	static void CreateFromCommandLine();
	// Shutdown: deletes the manager, if any, and clears g_pLuaDebugManager.
	static void DestroyGlobal();

private:
	void OnThreadGet(lua_State *L) override { OnThreadActivated(L); }
	void OnThreadRelease(lua_State *L) override { OnThreadDeactivated(L); }

	LuaDebug::Debugger *m_debugger = nullptr;
	std::unique_ptr<LuaDebug::Server> m_server;
};

extern LuaDebugManager *g_pLuaDebugManager;
