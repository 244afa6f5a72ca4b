#pragma once
// One stop rule of the theme-script debugger: a client's line or function
// breakpoint (maybe with a condition, a hit count or a log message), or the
// one-shot rule of "pause", "next", "stepIn" or "stepOut".

#include <cstdint>
#include <string>

struct lua_State;
struct lua_Debug;

namespace LuaDebug
{
	class DebuggeeNode;

	// What one hook event has fetched from Lua so far: each piece at most once
	// per event, shared by every rule tested.
	struct HookEvent
	{
		lua_Debug *ar = nullptr;
		bool lineFetched = false;
		bool nameFetched = false;
		bool sourceFetched = false;
		std::string name;
		std::string source; // as Lua reports it, "@" included
	};

	class Breakpoint
	{
	public:
		enum Kind
		{
			Line,
			Function,
			Pause,
			StepIn,
			StepOut,
			StepOver,
		};

		// Bits of the Lua hook events a rule may match (the same as Lua's hook masks).
		static constexpr uint32_t MASK_CALL = 1, MASK_RETURN = 2, MASK_LINE = 4;

		bool Matches(lua_State *L, HookEvent &event) const;
		// Whether the rule acts now; an erroneous condition acts and fills `error`.
		bool CheckCondition(DebuggeeNode &frame, std::string &error);
		// The expanded log message with a final "\n", or empty text (with
		// `error` filled on failure).
		std::string FormatLogMessage(DebuggeeNode &frame, std::string &error) const;

		uint64_t m_id = 0;
		uint32_t m_eventMask = 0;
		std::string m_functionName;
		std::string m_sourcePath; // engine path
		int m_line = -1;
		int m_depthLimit = -1;
		lua_State *m_thread = nullptr;
		std::string m_condition;
		uint64_t m_hitTarget = 0;
		uint64_t m_hitCounter = 0;
		std::string m_logMessage;
		std::string m_reason;
		bool m_oneShot = false;
	};
}
