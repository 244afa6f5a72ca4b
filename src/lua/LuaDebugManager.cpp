#include "LuaDebugManager.h"

#include "LuaDebugServer.h"
#include "LuaDebugger.h"
#include "RageUtil.h"

LuaDebugManager *g_pLuaDebugManager = nullptr;

LuaDebugManager::LuaDebugManager()
{
	m_debugger = LuaDebug::Debugger::Create();
	g_pLuaDebugManager = this;
	LuaManager::SetThreadListener(this);
}

LuaDebugManager::~LuaDebugManager()
{
	m_server.reset(); // resumes a stopped script

	// Threads are handed out and back under the Lua lock: holding it, no
	// other program thread is inside the listener when it goes.
	if (LUA != nullptr)
	{
		lua_State *L = LUA->Get();
		LuaManager::SetThreadListener(nullptr);
		LUA->Release(L);
	}
	else
		LuaManager::SetThreadListener(nullptr);
	LuaDebug::Debugger::Destroy();
	m_debugger = nullptr;
	if (g_pLuaDebugManager == this)
		g_pLuaDebugManager = nullptr;
}

void LuaDebugManager::Start(const std::string &address, bool paused)
{
	std::unique_ptr<LuaDebug::Server> server = LuaDebug::StartServer(m_debugger, address, paused);
	m_server = std::move(server);
}

void LuaDebugManager::OnThreadActivated(lua_State *L) { m_debugger->OnThreadActivated(L); }

void LuaDebugManager::OnThreadDeactivated(lua_State *L) { m_debugger->OnThreadDeactivated(L); }

void LuaDebugManager::CreateFromCommandLine()
{
	std::string address;
	if (!FindCommandLineOption("lua-debugger", 0, &address))
		return;
	const bool paused = FindCommandLineOption("lua-debugger-paused");
	auto *manager = new LuaDebugManager;
	manager->Start(address, paused);
}

void LuaDebugManager::DestroyGlobal()
{
	delete g_pLuaDebugManager;
	g_pLuaDebugManager = nullptr;
}
