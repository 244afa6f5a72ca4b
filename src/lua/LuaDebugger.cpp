#include "LuaDebugger.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <thread>

#include "lua.h"
#include "lauxlib.h"

#include "LuaDebugHelpers.h"
#include "RageException.h"

LuaDebug::Debugger *g_debugger = nullptr;

namespace LuaDebug
{
	std::atomic<int> Debugger::s_threadsInHook{0};

	namespace
	{
		// A field that reads but makes no sense (a "hitCondition" that is no
		// number, a line past Lua's range): answered like a field of the
		// wrong kind.
		struct BadRequest
		{
		};

		Debugger *LoadDebugger() { return std::atomic_ref<Debugger *>(g_debugger).load(); }
		void StoreDebugger(Debugger *debugger) { std::atomic_ref<Debugger *>(g_debugger).store(debugger); }

		// strtol's reading of a decimal integer, limited to 32 bits; empty is none.
		uint64_t ParseHitCondition(const std::string &text)
		{
			if (text.empty())
				return 0;
			const char *start = text.c_str();
			char *end = nullptr;
			errno = 0;
			const long long value = std::strtoll(start, &end, 10);
			if (end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
				throw BadRequest();
			return static_cast<uint64_t>(static_cast<int64_t>(value));
		}

		int CountLevels(lua_State *L)
		{
			lua_Debug ar;
			int levels = 0;
			while (lua_getstack(L, levels, &ar) != 0)
				++levels;
			return levels;
		}

		// Counts the threads inside HookCallback, for Destroy.
		struct HookPresence
		{
			HookPresence() { Debugger::s_threadsInHook.fetch_add(1); }
			~HookPresence() { Debugger::s_threadsInHook.fetch_sub(1); }
		};
	}

	// Takes m_luaDebugMutex unless this thread holds it already, so it is
	// never held twice (waiting on and broadcasting its event need that).
	class Debugger::Lock
	{
	public:
		explicit Lock(Debugger &debugger) : m_mutex(debugger.m_luaDebugMutex)
		{
			if (!m_mutex.IsLockedByThisThread())
			{
				m_mutex.Lock();
				m_took = true;
			}
		}
		~Lock()
		{
			if (m_took)
				m_mutex.Unlock();
		}
		Lock(const Lock &) = delete;
		Lock &operator=(const Lock &) = delete;

	private:
		RageEvent &m_mutex;
		bool m_took = false;
	};

	// Keeps the hook's lock-free first look away from a changing rule list.
	class Debugger::SpinLock
	{
	public:
		explicit SpinLock(Debugger &debugger) : m_flag(debugger.m_hookSpin)
		{
			while (m_flag.exchange(1, std::memory_order_acquire) != 0)
				std::this_thread::yield();
		}
		~SpinLock() { m_flag.store(0, std::memory_order_release); }
		SpinLock(const SpinLock &) = delete;
		SpinLock &operator=(const SpinLock &) = delete;

	private:
		std::atomic<uint8_t> &m_flag;
	};

	Debugger::Debugger() = default;
	Debugger::~Debugger() = default;

	Debugger *Debugger::Create()
	{
		ASSERT(g_debugger == nullptr);
		auto *debugger = new Debugger;
		StoreDebugger(debugger);
		return debugger;
	}

	void Debugger::Destroy()
	{
		Debugger *debugger = LoadDebugger();
		if (debugger == nullptr)
			return;
		{
			Lock lock(*debugger);
			{
				SpinLock spin(*debugger);
				debugger->m_breakpoints.clear();
			}
			debugger->UpdateHooks();
			if (debugger->IsStopped())
			{
				debugger->m_incoming.push_back(MakeContinueRequest());
				debugger->m_luaDebugMutex.Broadcast();
			}
			StoreDebugger(nullptr);
		}
		// The resumed thread still runs in the hook on this engine.
		while (s_threadsInHook.load() != 0)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		delete debugger;
	}

	void HookCallback(lua_State *L, lua_Debug *ar)
	{
		HookPresence presence;
		Debugger *debugger = LoadDebugger();
		if (debugger == nullptr)
		{
			// A coroutine made by a script inherits its creator's hook and is
			// never handed out by the Lua manager, so it may outlive the engine.
			lua_sethook(L, nullptr, 0, 0);
			return;
		}
		debugger->OnHook(L, ar);
	}

	void Debugger::SendMessage(Message message)
	{
		Lock lock(*this);
		m_outgoing.push_back(std::move(message));
		m_luaDebugMutex.Broadcast();
	}

	void Debugger::HandleMessage(const Message &message)
	{
		Lock lock(*this);
		if (IsStopped())
		{
			m_incoming.push_back(message);
			m_luaDebugMutex.Broadcast();
			return;
		}
		Dispatch(message);
	}

	bool Debugger::PopOutgoingMessage(Message &out)
	{
		Lock lock(*this);
		if (m_outgoing.empty())
			return false;
		out = std::move(m_outgoing.front());
		m_outgoing.pop_front();
		return true;
	}

	void Debugger::UpdateHooks()
	{
		ASSERT(m_luaDebugMutex.IsLockedByThisThread());
		uint32_t mask = 0;
		for (const Breakpoint &rule : m_breakpoints)
		{
			mask |= rule.m_eventMask;
			if (mask == 7)
				break;
		}
		if (mask == m_hookMask)
			return;
		m_hookMask = mask;
		m_hookFunction = mask != 0 ? HookCallback : nullptr;
		for (const ThreadRecord &record : m_threads)
			if (record.active)
				lua_sethook(record.L, m_hookFunction, static_cast<int>(m_hookMask), 0);
	}

	void Debugger::AddRule(Breakpoint rule)
	{
		{
			SpinLock spin(*this);
			m_breakpoints.push_back(std::move(rule));
		}
		UpdateHooks();
	}

	bool Debugger::RemoveRulesIf(bool (*test)(const Breakpoint &, const void *), const void *context)
	{
		bool removed = false;
		{
			SpinLock spin(*this);
			for (size_t i = m_breakpoints.size(); i-- > 0;)
			{
				if (test(m_breakpoints[i], context))
				{
					m_breakpoints.erase(m_breakpoints.begin() + static_cast<std::ptrdiff_t>(i));
					removed = true;
				}
			}
		}
		if (removed)
			UpdateHooks();
		return removed;
	}

	void Debugger::OnThreadActivated(lua_State *L)
	{
		Lock lock(*this);
		size_t index = 0;
		while (index < m_threads.size() && m_threads[index].L != L)
			++index;
		if (index == m_threads.size())
		{
			m_threads.push_back({m_nextThreadId++, L, false});
			SendMessage(MakeThreadStartedEvent(m_threads[index].threadId));
		}
		lua_sethook(L, m_hookFunction, static_cast<int>(m_hookMask), 0);
		m_threads[index].active = true;
		m_debuggee.AddThread(m_threads[index].threadId, L);
	}

	void Debugger::OnThreadDeactivated(lua_State *L)
	{
		Lock lock(*this);
		lua_sethook(L, nullptr, 0, 0);
		RemoveRulesIf([](const Breakpoint &rule, const void *thread) { return rule.m_thread == thread; }, L);
		for (ThreadRecord &record : m_threads)
		{
			if (record.L == L)
			{
				record.active = false;
				m_debuggee.RemoveThread(record.threadId);
				break;
			}
		}
	}

	void Debugger::Dispatch(const Message &request)
	{
		ASSERT(m_luaDebugMutex.IsLockedByThisThread());
		if (!request.isObject())
			return;
		using Handler = void (Debugger::*)(const Message &);
		// The exact command table; no handler: a plain success response.
		static const std::map<std::string, Handler> s_commands = {
			{"attach", nullptr},
			{"configurationDone", nullptr},
			{"continue", &Debugger::OnContinue},
			{"disconnect", &Debugger::OnDisconnect},
			{"evaluate", &Debugger::OnEvaluate},
			{"initialize", &Debugger::OnInitialize},
			{"next", &Debugger::OnNext},
			{"pause", &Debugger::OnPause},
			{"scopes", &Debugger::OnScopes},
			{"setBreakpoints", &Debugger::OnSetBreakpoints},
			{"setFunctionBreakpoints", &Debugger::OnSetFunctionBreakpoints},
			{"setVariable", &Debugger::OnSetVariable},
			{"stackTrace", &Debugger::OnStackTrace},
			{"stepIn", &Debugger::OnStepIn},
			{"stepOut", &Debugger::OnStepOut},
			{"threads", &Debugger::OnThreads},
			{"variables", &Debugger::OnVariables},
		};
		try
		{
			const Json::Value &type = request["type"];
			if (!type.isString() || type.asString() != "request")
				return;
			if (!request["seq"].isIntegral())
				return;
			const std::string command = request["command"].asString();
			auto it = s_commands.find(command);
			if (it == s_commands.end())
				SendMessage(MakeErrorResponse(request, "unknown command"));
			else if (it->second == nullptr)
				SendMessage(MakeResponse(request));
			else
				(this->*(it->second))(request);
		}
		catch (const Json::Exception &)
		{
			SendMessage(MakeErrorResponse(request, "badRequest"));
		}
		catch (const BadRequest &)
		{
			SendMessage(MakeErrorResponse(request, "badRequest"));
		}
	}

	void Debugger::OnInitialize(const Message &request)
	{
		const Json::Value &args = request["arguments"];
		const Json::Value &linesStartAt1 = args["linesStartAt1"];
		if (linesStartAt1.isBool())
			m_lineBase = linesStartAt1.asBool() ? 0 : -1;
		m_variableTypes = args["supportsVariableType"].asBool();

		Message response = MakeResponse(request);
		Json::Value &body = response["body"];
		body["supportsConfigurationDoneRequest"] = true;
		body["supportsFunctionBreakpoints"] = true;
		body["supportsConditionalBreakpoints"] = true;
		body["supportsHitConditionalBreakpoints"] = true;
		body["supportsSetVariable"] = true;
		body["supportSuspendDebuggee"] = true;
		body["supportsLogPoints"] = true;
		SendMessage(std::move(response));
		SendMessage(MakeEvent("initialized"));
		if (IsStopped())
			SendMessage(MakeStoppedEvent("entry", m_stoppedThreadId, {}));
	}

	namespace
	{
		Breakpoint ClientRule(const Json::Value &element, uint64_t id)
		{
			Breakpoint rule;
			rule.m_id = id;
			rule.m_condition = element["condition"].asString();
			rule.m_hitTarget = ParseHitCondition(element["hitCondition"].asString());
			rule.m_logMessage = element["logMessage"].asString();
			return rule;
		}
	}

	void Debugger::OnSetBreakpoints(const Message &request)
	{
		const Json::Value &args = request["arguments"];
		const std::string path = args["source"]["path"].asString();
		const Json::Value &elements = args["breakpoints"];

		std::vector<uint64_t> ids;
		std::vector<int> luaLines;
		for (Json::ArrayIndex i = 0; i < elements.size(); ++i)
		{
			const int line = elements[i]["line"].asInt();
			// In 64 bits: INT_MAX counted from 0 is a Lua line past INT_MAX.
			int64_t luaLine = static_cast<int64_t>(line) - m_lineBase;
			if (luaLine > INT_MAX)
				throw BadRequest();
			if (line < 0 || luaLine < 0)
				luaLine = 0;
			luaLines.push_back(static_cast<int>(luaLine));
			ids.push_back(m_nextBreakpointId++);
		}

		const std::vector<std::string> enginePaths = ClientPathToEnginePaths(path);
		for (const std::string &enginePath : enginePaths)
		{
			RemoveRulesIf([](const Breakpoint &rule, const void *p) { return rule.m_sourcePath == *static_cast<const std::string *>(p); },
				&enginePath);
			for (Json::ArrayIndex i = 0; i < elements.size(); ++i)
			{
				if (luaLines[i] <= 0)
					continue;
				Breakpoint rule = ClientRule(elements[i], ids[i]);
				rule.m_eventMask = Breakpoint::MASK_LINE;
				rule.m_sourcePath = enginePath;
				rule.m_line = luaLines[i];
				rule.m_reason = "breakpoint";
				AddRule(std::move(rule));
			}
		}

		Message response = MakeResponse(request);
		Json::Value list(Json::arrayValue);
		for (size_t i = 0; i < ids.size(); ++i)
		{
			Json::Value entry;
			entry["id"] = Json::UInt64(ids[i]);
			entry["source"]["path"] = path;
			entry["line"] = m_lineBase + luaLines[i];
			entry["verified"] = !enginePaths.empty();
			if (enginePaths.empty())
			{
				entry["reason"] = "failed";
				entry["message"] = "Source file not found";
			}
			list.append(entry);
		}
		response["body"]["breakpoints"] = list;
		SendMessage(std::move(response));
	}

	void Debugger::OnSetFunctionBreakpoints(const Message &request)
	{
		RemoveRulesIf([](const Breakpoint &rule, const void *) { return !rule.m_functionName.empty(); }, nullptr);
		const Json::Value &elements = request["arguments"]["breakpoints"];
		Json::Value list(Json::arrayValue);
		for (Json::ArrayIndex i = 0; i < elements.size(); ++i)
		{
			const Json::Value &element = elements[i];
			const std::string name = element["name"].asString();
			Breakpoint rule = ClientRule(element, m_nextBreakpointId++);
			rule.m_eventMask = Breakpoint::MASK_CALL;
			rule.m_functionName = name;
			rule.m_reason = "function breakpoint";
			Json::Value entry;
			entry["id"] = Json::UInt64(rule.m_id);
			entry["verified"] = false;
			entry["reason"] = "pending";
			list.append(entry);
			AddRule(std::move(rule));
		}
		Message response = MakeResponse(request);
		response["body"]["breakpoints"] = list;
		SendMessage(std::move(response));
	}

	void Debugger::OnPause(const Message &request)
	{
		SendMessage(MakeResponse(request));
		if (IsStopped())
		{
			SendMessage(MakeStoppedEvent("pause", m_stoppedThreadId, {}));
			return;
		}
		Breakpoint rule;
		rule.m_eventMask = Breakpoint::MASK_CALL | Breakpoint::MASK_RETURN | Breakpoint::MASK_LINE;
		rule.m_reason = "pause";
		rule.m_oneShot = true;
		AddRule(std::move(rule));
	}

	void Debugger::OnContinue(const Message &request)
	{
		SetStopped(false);
		SendMessage(MakeResponse(request));
		if (!IsStopped())
			SendMessage(MakeContinuedEvent(0));
	}

	void Debugger::OnStep(const Message &request, Breakpoint::Kind kind)
	{
		if (!IsStopped())
		{
			SendMessage(MakeNotStoppedResponse(request));
			return;
		}
		lua_State *L = m_debuggee.FindThread(m_stoppedThreadId).GetLuaThread();
		const int levels = L != nullptr ? CountLevels(L) : 0;
		Breakpoint rule;
		rule.m_thread = L;
		rule.m_reason = "step";
		rule.m_oneShot = true;
		rule.m_eventMask = Breakpoint::MASK_CALL | Breakpoint::MASK_RETURN | Breakpoint::MASK_LINE;
		if (kind == Breakpoint::StepOut)
			rule.m_depthLimit = levels - 1;
		else if (kind == Breakpoint::StepOver)
		{
			rule.m_eventMask = Breakpoint::MASK_LINE;
			rule.m_depthLimit = levels;
		}
		AddRule(std::move(rule));
		SetStopped(false);
		SendMessage(MakeResponse(request));
	}

	void Debugger::OnDisconnect(const Message &request)
	{
		RemoveRulesIf([](const Breakpoint &, const void *) { return true; }, nullptr);
		const bool suspend = request["arguments"]["suspendDebuggee"].asBool();
		if (IsStopped() && !suspend)
			SetStopped(false);
		m_lineBase = 0;
		m_variableTypes = false;
		SendMessage(MakeResponse(request));
	}

	void Debugger::ServeWhileStopped()
	{
		// Other threads wait for the Lua lock for as long as the stop lasts.
		RageMutex::AllowUnboundedWaits("Lua", true);
		while (IsStopped())
		{
			while (m_incoming.empty())
				m_luaDebugMutex.Wait();
			const Message request = std::move(m_incoming.front());
			m_incoming.pop_front();
			Dispatch(request);
		}
		RageMutex::AllowUnboundedWaits("Lua", false);
	}

	void Debugger::OnHook(lua_State *L, lua_Debug *ar)
	{
		HookEvent event;
		event.ar = ar;

		// First look, without the lock: most events match no rule.
		if (m_hookSpin.exchange(1, std::memory_order_acquire) == 0)
		{
			bool any = false;
			for (const Breakpoint &rule : m_breakpoints)
				if ((any = rule.Matches(L, event)))
					break;
			m_hookSpin.store(0, std::memory_order_release);
			if (!any)
				return;
		}

		Lock lock(*this);
		bool any = false;
		for (const Breakpoint &rule : m_breakpoints)
			if ((any = rule.Matches(L, event)))
				break;
		if (!any)
			return;

		// Only threads handed out by the Lua manager can be inspected; a
		// script's own coroutine is let run.
		DebuggeeNode &thread = m_debuggee.FindThreadByState(L);
		if (!thread.IsValid())
			return;

		// Where the event happened, for logpoint output.
		std::string clientPath, shortSource;
		if (event.sourceFetched)
		{
			clientPath = ChunkNameToClientPath(event.source);
			if (!clientPath.empty())
				shortSource = ar->short_src;
		}
		const bool hasLine = event.lineFetched && ar->currentline > 0;
		const int locationLine = ar->currentline + m_lineBase;

		DebuggeeNode &frame = thread.FindStackFrame(0);
		m_stoppedThreadId = thread.GetThreadId();

		std::string errors, reason;
		std::vector<uint64_t> hitIds;
		bool listChanged = false;
		auto addError = [&](const std::string &text, uint64_t id) {
			SetStopped(true);
			if (!errors.empty())
				errors += "\n";
			errors += text;
			if (id != 0)
				hitIds.push_back(id);
		};
		for (size_t i = 0; i < m_breakpoints.size();)
		{
			Breakpoint &rule = m_breakpoints[i];
			std::string error;
			if (!rule.Matches(L, event) || !frame.IsValid() || !rule.CheckCondition(frame, error))
			{
				++i;
				continue;
			}
			if (!error.empty())
			{
				addError(error, rule.m_id);
				++i;
				continue;
			}
			if (rule.m_logMessage.empty())
			{
				SetStopped(true);
				reason = rule.m_reason;
				if (rule.m_id != 0)
					hitIds.push_back(rule.m_id);
			}
			const std::string text = rule.FormatLogMessage(frame, error);
			if (!error.empty())
			{
				addError(error, rule.m_id);
				++i;
				continue;
			}
			if (!text.empty())
			{
				Message output = MakeEvent("output");
				output["body"]["output"] = text;
				if (rule.m_line != -1)
				{
					if (!clientPath.empty())
					{
						output["body"]["source"]["name"] = shortSource;
						output["body"]["source"]["path"] = clientPath;
					}
					if (hasLine)
						output["body"]["line"] = locationLine;
				}
				SendMessage(std::move(output));
			}
			if (rule.m_oneShot)
			{
				SpinLock spin(*this);
				m_breakpoints.erase(m_breakpoints.begin() + static_cast<std::ptrdiff_t>(i));
				listChanged = true;
				continue;
			}
			++i;
		}
		if (listChanged)
			UpdateHooks();

		if (IsStopped())
		{
			if (!errors.empty())
				SendMessage(MakeBreakpointErrorEvent(errors, m_stoppedThreadId, hitIds));
			else
				SendMessage(MakeStoppedEvent(reason, m_stoppedThreadId, hitIds));
			ServeWhileStopped();
			SendMessage(MakeContinuedEvent(m_stoppedThreadId));
		}
		m_stoppedThreadId = 0;
		m_debuggee.Reset();
	}
}
