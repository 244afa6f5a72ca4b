#pragma once
// The theme-script debugger engine: every debugging state, the stop rules and
// the Lua hook, and the answer to every Debug Adapter Protocol request.
//
// Lock order: the Lua lock, then m_luaDebugMutex, then the hook spin flag.
// While a Lua thread is stopped it blocks in its hook, still holding the Lua
// lock, and answers the client's requests itself; the connection thread only
// queues them.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "LuaDebugBreakpoint.h"
#include "LuaDebugMessage.h"
#include "LuaDebuggeeNode.h"
#include "RageThreads.h"

struct lua_State;
struct lua_Debug;

namespace LuaDebug
{
	struct ThreadRecord
	{
		int threadId = 0;
		lua_State *L = nullptr;
		bool active = false;
	};

	class Debugger
	{
	public:
		// The one engine, stored in g_debugger.
		static Debugger *Create();
		// Removes every rule and hook, resumes a stopped thread and frees the
		// engine once no thread is inside the hook any more.
		static void Destroy();

		void OnThreadActivated(lua_State *L);
		void OnThreadDeactivated(lua_State *L);
		// From the connection thread: queued while a thread is stopped,
		// otherwise answered at once.
		void HandleMessage(const Message &message);
		bool PopOutgoingMessage(Message &out);

		void OnHook(lua_State *L, lua_Debug *ar);

		// Threads inside HookCallback now (Destroy waits for none).
		static std::atomic<int> s_threadsInHook;

	private:
		Debugger();
		~Debugger();

		class Lock;
		class SpinLock;

		void SendMessage(Message message);
		void Dispatch(const Message &request);
		void UpdateHooks();
		void AddRule(Breakpoint rule);
		bool RemoveRulesIf(bool (*test)(const Breakpoint &, const void *), const void *context);

		void OnInitialize(const Message &request);
		void OnSetBreakpoints(const Message &request);
		void OnSetFunctionBreakpoints(const Message &request);
		void OnPause(const Message &request);
		void OnContinue(const Message &request);
		void OnNext(const Message &request) { OnStep(request, Breakpoint::StepOver); }
		void OnStepIn(const Message &request) { OnStep(request, Breakpoint::StepIn); }
		void OnStepOut(const Message &request) { OnStep(request, Breakpoint::StepOut); }
		void OnStep(const Message &request, Breakpoint::Kind kind);
		void OnDisconnect(const Message &request);
		void OnThreads(const Message &request);
		void OnStackTrace(const Message &request);
		void OnScopes(const Message &request);
		void OnVariables(const Message &request);
		void OnEvaluate(const Message &request);
		void OnSetVariable(const Message &request);

		bool IsStopped() const { return m_stopped.load(std::memory_order_relaxed); }
		void SetStopped(bool stopped) { m_stopped.store(stopped, std::memory_order_release); }
		void ServeWhileStopped();

	public:
		RageEvent m_luaDebugMutex{"LuaDebug"};

	private:
		std::atomic<uint8_t> m_hookSpin{0};
		std::vector<ThreadRecord> m_threads;
		int m_nextThreadId = 1;
		uint64_t m_nextBreakpointId = 1;
		void (*m_hookFunction)(lua_State *, lua_Debug *) = nullptr;
		uint32_t m_hookMask = 0;
		std::vector<Breakpoint> m_breakpoints;
		int m_lineBase = 0;
		bool m_variableTypes = false;
		std::atomic<bool> m_stopped{false};
		int m_stoppedThreadId = 0;
		DebuggeeNode m_debuggee;
		std::deque<Message> m_incoming;
		std::deque<Message> m_outgoing;
	};

	// The function installed with lua_sethook.
	void HookCallback(lua_State *L, lua_Debug *ar);
}

extern LuaDebug::Debugger *g_debugger;
