#include "LuaDebugBreakpoint.h"

#include <cctype>

#include "lua.h"
#include "lauxlib.h"

#include "LuaDebugHelpers.h"
#include "LuaDebuggeeNode.h"

namespace LuaDebug
{
	namespace
	{
		bool SameTextNoCase(const std::string &a, const std::string &b)
		{
			if (a.size() != b.size())
				return false;
			for (size_t i = 0; i < a.size(); ++i)
				if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
					return false;
			return true;
		}

		std::string ErrorText(lua_State *L)
		{
			std::string text = LuaValueToString(L, -1, false);
			lua_pop(L, 1);
			return text;
		}
	}

	bool Breakpoint::Matches(lua_State *L, HookEvent &event) const
	{
		lua_Debug *ar = event.ar;
		if (ar->event < 0 || ar->event > 2 || (m_eventMask & (1u << ar->event)) == 0)
			return false;
		if (m_thread != nullptr && m_thread != L)
			return false;
		if (m_line != -1)
		{
			if (!event.lineFetched)
			{
				lua_getinfo(L, "l", ar);
				event.lineFetched = true;
			}
			if (ar->currentline != m_line)
				return false;
		}
		if (!m_functionName.empty())
		{
			if (!event.nameFetched)
			{
				lua_getinfo(L, "n", ar);
				event.nameFetched = true;
				event.name = ar->name != nullptr ? ar->name : "";
			}
			if (event.name.empty() || event.name != m_functionName)
				return false;
		}
		if (!m_sourcePath.empty())
		{
			if (!event.sourceFetched)
			{
				lua_getinfo(L, "S", ar);
				event.sourceFetched = true;
				event.source = ar->source != nullptr ? ar->source : "";
			}
			if (event.source.empty())
				return false;
			std::string source = event.source;
			if (!source.empty() && source[0] == '@')
				source.erase(0, 1);
			if (!source.empty() && source[0] == '/')
				source.erase(0, 1);
			if (!SameTextNoCase(source, m_sourcePath))
				return false;
		}
		if (m_depthLimit != -1)
		{
			lua_Debug deeper;
			if (lua_getstack(L, m_depthLimit, &deeper) != 0)
				return false;
		}
		return true;
	}

	bool Breakpoint::CheckCondition(DebuggeeNode &frame, std::string &error)
	{
		if (!m_condition.empty())
		{
			lua_State *L = frame.GetLuaThread();
			const int count = Evaluate(m_condition, frame);
			if (count < 0)
			{
				error = ErrorText(L);
				return true;
			}
			if (count == 0)
				return false;
			const bool holds = lua_toboolean(L, -count) != 0;
			lua_pop(L, count);
			if (!holds)
				return false;
		}
		if (m_hitTarget == 0)
		{
			m_hitCounter = 0;
			return true;
		}
		++m_hitCounter;
		if (m_hitTarget <= m_hitCounter)
		{
			m_hitCounter = 0;
			return true;
		}
		return false;
	}

	namespace
	{
		const char UNBALANCED_OPEN[] = "Unbalanced \"{\"";
		const char UNBALANCED_CLOSE[] = "Unbalanced \"}\"";

		enum class Compile
		{
			Ok,
			SyntaxError,
			OtherError,
		};

		// Whether the text compiles as an expression or as a chunk; the
		// compiled function is discarded. Other failures fill `message`.
		Compile TryCompile(lua_State *L, const std::string &text, std::string &message)
		{
			const std::string returned = "return " + text;
			int status = luaL_loadstring(L, returned.c_str());
			if (status == LUA_ERRSYNTAX)
			{
				lua_pop(L, 1);
				status = luaL_loadstring(L, text.c_str());
			}
			if (status == 0)
			{
				lua_pop(L, 1);
				return Compile::Ok;
			}
			message = LuaValueToString(L, -1, false);
			lua_pop(L, 1);
			return status == LUA_ERRSYNTAX ? Compile::SyntaxError : Compile::OtherError;
		}
	}

	std::string Breakpoint::FormatLogMessage(DebuggeeNode &frame, std::string &error) const
	{
		if (m_logMessage.empty())
			return std::string();
		lua_State *L = frame.GetLuaThread();
		const std::string &text = m_logMessage;
		std::string out;
		size_t i = 0;
		while (i < text.size())
		{
			const char c = text[i];
			if (c == '{' && i + 1 < text.size() && text[i + 1] == '{')
			{
				out += '{';
				i += 2;
				continue;
			}
			if (c == '}')
			{
				if (i + 1 < text.size() && text[i + 1] == '}')
				{
					out += '}';
					i += 2;
					continue;
				}
				error = UNBALANCED_CLOSE;
				return std::string();
			}
			if (c != '{')
			{
				out += c;
				++i;
				continue;
			}

			// An expression: up to the first "}" behind which it compiles.
			size_t close = i;
			std::string expression;
			bool found = false;
			while ((close = text.find('}', close + 1)) != std::string::npos)
			{
				expression = text.substr(i + 1, close - i - 1);
				std::string message;
				const Compile result = TryCompile(L, expression, message);
				if (result == Compile::Ok)
				{
					found = true;
					break;
				}
				if (result == Compile::OtherError)
				{
					error = message;
					return std::string();
				}
			}
			if (!found)
			{
				error = UNBALANCED_OPEN;
				return std::string();
			}

			const int count = Evaluate(expression, frame);
			if (count < 0)
			{
				error = ErrorText(L);
				return std::string();
			}
			for (int n = 0; n < count; ++n)
			{
				if (n > 0)
					out += ", ";
				out += LuaValueToString(L, -count + n, true);
			}
			lua_pop(L, count);
			i = close + 1;
		}
		if (!out.empty())
			out += '\n';
		return out;
	}
}
