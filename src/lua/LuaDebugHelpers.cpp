#include "LuaDebugHelpers.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "lua.h"
#include "lauxlib.h"

#include "LuaDebuggeeNode.h"
#include "RageException.h"
#include "RageFileBasic.h"
#include "RageFileManager.h"

namespace LuaDebug
{
	std::string QuoteLuaString(const std::string &text)
	{
		std::string out;
		out.reserve(text.size() + 2);
		out += '"';
		for (unsigned char c : text)
		{
			switch (c)
			{
			case 7: out += "\\a"; break;
			case 8: out += "\\b"; break;
			case 9: out += "\\t"; break;
			case 10: out += "\\n"; break;
			case 11: out += "\\v"; break;
			case 12: out += "\\f"; break;
			case 13: out += "\\r"; break;
			case '"': out += "\\\""; break;
			case '\\': out += "\\\\"; break;
			default:
				if (c < 32 || c > 126)
				{
					char escape[5];
					std::snprintf(escape, sizeof(escape), "\\%03u", static_cast<unsigned>(c));
					out += escape;
				}
				else
					out += static_cast<char>(c);
			}
		}
		out += '"';
		return out;
	}

	std::string LuaValueToString(lua_State *L, int index, bool quoteStrings)
	{
		switch (lua_type(L, index))
		{
		case LUA_TNIL: return "nil";
		case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
		case LUA_TLIGHTUSERDATA: return "<lightuserdata>";
		case LUA_TNUMBER:
		{
			// Converted on a copy: the value itself stays a number.
			lua_pushvalue(L, index);
			size_t len = 0;
			const char *text = lua_tolstring(L, -1, &len);
			std::string result(text, len);
			lua_pop(L, 1);
			return result;
		}
		case LUA_TSTRING:
		{
			size_t len = 0;
			const char *text = lua_tolstring(L, index, &len);
			std::string result(text, len);
			return quoteStrings ? QuoteLuaString(result) : result;
		}
		case LUA_TTABLE: return "{...}";
		case LUA_TFUNCTION: return "<function>";
		case LUA_TUSERDATA: return "<userdata>";
		case LUA_TTHREAD: return "<thread>";
		default: return std::string();
		}
	}

	std::string ChunkNameToClientPath(const std::string &chunkName)
	{
		if (chunkName.empty() || chunkName[0] != '@')
			return std::string();
		const std::string path = chunkName.substr(1);
		if (FILEMAN != nullptr && !path.empty())
		{
			int error = 0;
			std::unique_ptr<RageFileBasic> file(FILEMAN->Open(path, 1 /* read */, error));
			if (file)
				return file->GetRealPath();
		}
		if (!path.empty() && path[0] == '/')
			return path.substr(1);
		return path;
	}

	std::vector<std::string> ClientPathToEnginePaths(const std::string &clientPath)
	{
		std::vector<std::string> result;
		if (FILEMAN == nullptr)
			return result;
		std::string path = clientPath;
		for (char &c : path)
			if (c == '\\')
				c = '/';

		std::vector<DriverLocation> mounts;
		FILEMAN->GetLoadedDrivers(mounts);
		for (const DriverLocation &mount : mounts)
		{
			std::string root = mount.Root;
			if (root.empty() || root.back() != '/')
				root += '/';
			if (root == "/" || path.size() < root.size())
				continue;
			bool matches = true;
			for (size_t i = 0; i < root.size() && matches; ++i)
				matches = std::tolower(static_cast<unsigned char>(path[i])) ==
					std::tolower(static_cast<unsigned char>(root[i]));
			if (!matches)
				continue;
			std::string candidate = mount.MountPoint + path.substr(root.size());
			if (!candidate.empty() && candidate[0] == '/')
				candidate.erase(0, 1);
			result.push_back(candidate);
		}
		return result;
	}

	namespace
	{
		// Stores each readable, non-temporary variable of a scope into the
		// table at envIndex by name.
		void CopyScopeInto(lua_State *L, DebuggeeNode &scope, int envIndex)
		{
			if (!scope.IsValid())
				return;
			for (const auto &child : scope.GetChildren())
			{
				if (!child->IsVariable() || child->IsTemporary())
					continue;
				lua_pushlstring(L, child->GetName().data(), child->GetName().size());
				if (child->PushValue())
					lua_rawset(L, envIndex);
				else
					lua_pop(L, 2);
			}
		}

		// Gives every entry of the environment back to the local (the last of
		// its name: the one the environment was filled from) or upvalue it
		// came from. New names are dropped with the environment.
		void WriteBack(lua_State *L, int envIndex, DebuggeeNode &locals, DebuggeeNode &upvalues)
		{
			lua_pushnil(L);
			while (lua_next(L, envIndex) != 0)
			{
				const std::string name = LuaValueToString(L, -2, false);
				DebuggeeNode *var = &DebuggeeNode::Invalid();
				if (locals.IsValid())
					var = &locals.FindLastVariable(name);
				if (!var->IsValid() && upvalues.IsValid())
					var = &upvalues.FindVariable(name);
				if (var->IsValid())
					var->SetValue();
				else
					lua_pop(L, 1);
			}
		}
	}

	int Evaluate(const std::string &expression, DebuggeeNode &frameOrThread)
	{
		ASSERT(frameOrThread.IsValid());
		lua_State *L = frameOrThread.GetLuaThread();
		ASSERT(L != nullptr);
		lua_checkstack(L, 10);

		DebuggeeNode &frame = frameOrThread.GetOwningFrame();
		DebuggeeNode &upvalues = frame.IsValid() ? frame.GetUpvaluesScope() : DebuggeeNode::Invalid();
		DebuggeeNode &locals = frame.IsValid() ? frame.GetLocalsScope() : DebuggeeNode::Invalid();

		const int base = lua_gettop(L);
		const std::string returned = "return " + expression;
		int status = luaL_loadbuffer(L, returned.data(), returned.size(), returned.c_str());
		if (status == LUA_ERRSYNTAX)
		{
			lua_pop(L, 1);
			status = luaL_loadbuffer(L, expression.data(), expression.size(), expression.c_str());
		}
		if (status != 0)
			return -1;

		const int envIndex = base + 2;
		if (frame.IsValid())
		{
			lua_newtable(L);
			CopyScopeInto(L, upvalues, envIndex);
			CopyScopeInto(L, locals, envIndex);

			// Other names come from the frame function's own globals.
			lua_newtable(L);
			lua_Debug ar;
			if (lua_getstack(L, frame.GetLevel(), &ar) != 0)
			{
				lua_getinfo(L, "f", &ar);
				lua_getfenv(L, -1);
				lua_remove(L, -2);
			}
			else
				lua_pushvalue(L, LUA_GLOBALSINDEX);
			lua_setfield(L, -2, "__index");
			lua_setmetatable(L, envIndex);
		}
		else
			lua_pushvalue(L, LUA_GLOBALSINDEX);

		lua_pushvalue(L, envIndex);
		const int setfenvResult = lua_setfenv(L, base + 1);
		ASSERT(setfenvResult == 1);
		lua_insert(L, base + 1); // the environment, then the chunk

		if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
		{
			lua_remove(L, base + 1);
			return -1;
		}
		const int resultCount = lua_gettop(L) - (base + 1);
		ASSERT(resultCount >= 0);
		if (frame.IsValid())
			WriteBack(L, base + 1, locals, upvalues);
		lua_remove(L, base + 1);
		return resultCount;
	}
}
