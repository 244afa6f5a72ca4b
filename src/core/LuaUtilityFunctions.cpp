// The plain utility globals of theme scripts: time and number texts, case,
// URL and hex texts, interpolation, approach, JSON and the music length.

#include "LuaHelpers.h"
#include "LuaManager.h"
#include "RageMath.h"
#include "RageSoundReader_FileReader.h"
#include "RageUnicode.h"
#include "RageUtil.h"

#include "lauxlib.h"
#include "lua.h"

// Json::Reader and the two writers are deprecated in favour of the builders;
// their default behaviour is what scripts rely on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>

#include <cmath>
#include <exception>
#include <memory>
#include <unordered_set>

namespace
{
	// Deeper tables and documents are refused rather than exhausting the
	// native stack; the JSON reader itself stops at this depth as well.
	constexpr int MaxJsonDepth = 1000;

	int LuaSecondsToMSSMsMs(lua_State *L)
	{
		LuaPushString(L, SecondsToMSSMsMs(float(luaL_checknumber(L, 1))));
		return 1;
	}
	int LuaSecondsToHHMMSS(lua_State *L)
	{
		LuaPushString(L, SecondsToHHMMSS(float(luaL_checknumber(L, 1))));
		return 1;
	}
	int LuaSecondsToMMSSMsMs(lua_State *L)
	{
		LuaPushString(L, SecondsToMMSSMsMs(float(luaL_checknumber(L, 1))));
		return 1;
	}
	int LuaSecondsToMMSSMsMsMs(lua_State *L)
	{
		LuaPushString(L, SecondsToMMSSMsMsMs(float(luaL_checknumber(L, 1))));
		return 1;
	}
	int LuaSecondsToMSS(lua_State *L)
	{
		LuaPushString(L, SecondsToMSS(float(luaL_checknumber(L, 1))));
		return 1;
	}
	int LuaSecondsToMMSS(lua_State *L)
	{
		LuaPushString(L, SecondsToMMSS(float(luaL_checknumber(L, 1))));
		return 1;
	}
	int LuaFormatNumberAndSuffix(lua_State *L)
	{
		LuaPushString(L, FormatNumberAndSuffix(static_cast<int>(luaL_checkinteger(L, 1))));
		return 1;
	}
	int LuaBasename(lua_State *L)
	{
		LuaPushString(L, Basename(luaL_checkstring(L, 1)));
		return 1;
	}

	// Only the ASCII letters change, as in the POSIX locale.
	int LuaLowercase(lua_State *L)
	{
		std::string text = luaL_checkstring(L, 1);
		for (char &c : text)
		{
			if (c >= 'A' && c <= 'Z')
				c = static_cast<char>(c + 32);
		}
		LuaPushString(L, text);
		return 1;
	}
	int LuaUppercase(lua_State *L)
	{
		std::string text = luaL_checkstring(L, 1);
		for (char &c : text)
		{
			if (c >= 'a' && c <= 'z')
				c = static_cast<char>(c - 32);
		}
		LuaPushString(L, text);
		return 1;
	}
	int LuaMbstrlen(lua_State *L)
	{
		lua_pushinteger(L, static_cast<lua_Integer>(Utf8ToWide(luaL_checkstring(L, 1)).size()));
		return 1;
	}
	int LuaURLEncode(lua_State *L)
	{
		LuaPushString(L, URLEncode(luaL_checkstring(L, 1)));
		return 1;
	}
	int LuaPrettyPercent(lua_State *L)
	{
		const float whole = float(luaL_checknumber(L, 2));
		const float part = float(luaL_checknumber(L, 1));
		LuaPushString(L, PrettyPercent(part, whole));
		return 1;
	}
	int LuaLerp(lua_State *L)
	{
		const float to = float(luaL_checknumber(L, 3));
		const float from = float(luaL_checknumber(L, 2));
		const float t = float(luaL_checknumber(L, 1));
		lua_pushnumber(L, from + (to - from) * t);
		return 1;
	}
	int LuaBinaryToHex(lua_State *L)
	{
		size_t length;
		const char *bytes = luaL_checklstring(L, 1, &length);
		LuaPushString(L, BinaryToHex(bytes, length));
		return 1;
	}
	int LuaCommify(lua_State *L)
	{
		const std::string number = luaL_checkstring(L, 1);
		const std::string separator = lua_isnoneornil(L, 2) ? "," : luaL_checkstring(L, 2);
		const std::string decimalPoint = lua_isnoneornil(L, 3) ? "." : luaL_checkstring(L, 3);
		LuaPushString(L, Commify(number, separator, decimalPoint));
		return 1;
	}

	// Lua value to JSON. `path` holds the tables being converted, to refuse a
	// table that contains itself.
	Json::Value LuaToJson(lua_State *L, int index, int depth, std::unordered_set<const void *> &path);

	Json::Value NumberToJson(lua_Number n)
	{
		if (std::isfinite(n) && n == std::floor(n))
		{
			if (n >= 0 && n <= 4294967295.0)
				return Json::Value(static_cast<Json::UInt>(n));
			if (n >= -2147483648.0 && n <= -1)
				return Json::Value(static_cast<Json::Int>(n));
		}
		return Json::Value(static_cast<double>(n));
	}

	Json::Value TableToJson(lua_State *L, int index, int depth, std::unordered_set<const void *> &path)
	{
		if (depth >= MaxJsonDepth)
			luaL_error(L, "JSON nesting is deeper than %d levels", MaxJsonDepth);
		const void *table = lua_topointer(L, index);
		if (!path.insert(table).second)
			luaL_error(L, "a table that contains itself is not JSON serializable");
		luaL_checkstack(L, 3, "JSON nesting too deep");

		Json::Value result;
		const int length = static_cast<int>(lua_objlen(L, index));
		if (length > 0)
		{
			result = Json::Value(Json::arrayValue);
			result.resize(static_cast<Json::ArrayIndex>(length));
			for (int i = 0; i < length; ++i)
			{
				lua_rawgeti(L, index, i + 1);
				result[static_cast<Json::ArrayIndex>(i)] = LuaToJson(L, lua_gettop(L), depth + 1, path);
				lua_pop(L, 1);
			}
		}
		else
		{
			result = Json::Value(Json::objectValue);
			lua_pushnil(L);
			while (lua_next(L, index) != 0)
			{
				// lua_tostring would change a number key in place and break the walk.
				if (lua_type(L, -2) != LUA_TSTRING)
					luaL_error(L, "object keys must be strings");
				size_t keyLength;
				const char *key = lua_tolstring(L, -2, &keyLength);
				result[std::string(key, keyLength)] = LuaToJson(L, lua_gettop(L), depth + 1, path);
				lua_pop(L, 1);
			}
			if (result.empty())
				result = Json::Value(Json::arrayValue);
		}
		path.erase(table);
		return result;
	}

	Json::Value LuaToJson(lua_State *L, int index, int depth, std::unordered_set<const void *> &path)
	{
		switch (lua_type(L, index))
		{
		case LUA_TNIL:
			return Json::Value(Json::nullValue);
		case LUA_TBOOLEAN:
			return Json::Value(lua_toboolean(L, index) != 0);
		case LUA_TSTRING:
		{
			size_t length;
			const char *bytes = lua_tolstring(L, index, &length);
			return Json::Value(bytes, bytes + length);
		}
		case LUA_TNUMBER:
			return NumberToJson(lua_tonumber(L, index));
		case LUA_TTABLE:
			return TableToJson(L, index, depth, path);
		default:
			luaL_error(L, "%s is not JSON serializable", lua_typename(L, lua_type(L, index)));
			return Json::Value();
		}
	}

	int LuaJsonEncode(lua_State *L)
	{
		const int args = lua_gettop(L);
		if (args < 1 || args > 2)
			luaL_error(L, "JsonEncode must be called with one or two arguments");
		const bool compact = args == 2 && lua_toboolean(L, 2);
		std::unordered_set<const void *> path;
		const Json::Value value = LuaToJson(L, 1, 0, path);
		std::string text;
		if (compact)
			text = Json::FastWriter().write(value);
		else
			text = Json::StyledWriter().write(value);
		LuaPushString(L, text);
		return 1;
	}

	void PushJson(lua_State *L, const Json::Value &value)
	{
		luaL_checkstack(L, 3, "JSON nesting too deep");
		switch (value.type())
		{
		case Json::nullValue:
			lua_pushnil(L);
			return;
		case Json::intValue:
		case Json::uintValue:
		case Json::realValue:
			lua_pushnumber(L, value.asDouble());
			return;
		case Json::stringValue:
		{
			const char *begin = nullptr, *end = nullptr;
			value.getString(&begin, &end);
			lua_pushlstring(L, begin, static_cast<size_t>(end - begin));
			return;
		}
		case Json::booleanValue:
			lua_pushboolean(L, value.asBool());
			return;
		case Json::arrayValue:
			lua_createtable(L, static_cast<int>(value.size()), 0);
			for (Json::ArrayIndex i = 0; i < value.size(); ++i)
			{
				PushJson(L, value[i]);
				lua_rawseti(L, -2, static_cast<int>(i + 1));
			}
			return;
		case Json::objectValue:
			lua_createtable(L, 0, static_cast<int>(value.size()));
			for (const std::string &name : value.getMemberNames())
			{
				LuaPushString(L, name);
				PushJson(L, value[name]);
				lua_rawset(L, -3);
			}
			return;
		default:
			luaL_error(L, "failed to parse JSON: invalid type");
		}
	}

	int LuaJsonDecode(lua_State *L)
	{
		if (lua_gettop(L) < 1)
			luaL_error(L, "JsonDecode requires an argument");
		std::string text;
		if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)
		{
			size_t length;
			const char *bytes = lua_tolstring(L, 1, &length);
			text.assign(bytes, length);
		}

		Json::Value root;
		std::string error;
		bool parsed = false;
		try
		{
			Json::Reader reader;
			parsed = reader.parse(text.data(), text.data() + text.size(), root);
			if (!parsed)
				error = reader.getFormattedErrorMessages();
		}
		catch (const std::exception &e)
		{
			error = e.what();
		}
		if (!parsed)
			luaL_error(L, "failed to parse JSON: %s", error.c_str());
		PushJson(L, root);
		return 1;
	}

	// One approach step; k numbers the approach in error messages.
	float ApproachStep(lua_State *L, int currentIndex, int goalIndex, int speedIndex, int k, float multiplier)
	{
		if (!lua_isnumber(L, currentIndex))
			luaL_error(L, "approach: current for approach %d is not a number.", k);
		if (!lua_isnumber(L, goalIndex))
			luaL_error(L, "approach: goal for approach %d is not a number.", k);
		if (!lua_isnumber(L, speedIndex))
			luaL_error(L, "approach: speed for approach %d is not a number.", k);
		float current = float(lua_tonumber(L, currentIndex));
		const float goal = float(lua_tonumber(L, goalIndex));
		const float speed = float(lua_tonumber(L, speedIndex));
		if (speed < 0)
			luaL_error(L, "approach: speed %d is negative.", k);
		// A NaN speed or multiplier, or a negative multiplier, would end the
		// program inside MoveTowardValue: refuse them here.
		const float step = speed * multiplier;
		if (std::isnan(step))
			luaL_error(L, "approach: speed for approach %d is not a number.", k);
		if (step < 0)
			luaL_error(L, "approach: speed %d is negative.", k);
		MoveTowardValue(current, goal, step);
		return current;
	}

	int LuaApproach(lua_State *L)
	{
		lua_pushnumber(L, ApproachStep(L, 1, 2, 3, 1, 1.0f));
		return 1;
	}

	int LuaMultiApproach(lua_State *L)
	{
		if (lua_gettop(L) < 3)
			luaL_error(L, "multiapproach:  A table of current values, a table of goal values, and a table of speeds "
			              "must be passed.");
		const size_t count = lua_objlen(L, 1);
		const float multiplier = lua_type(L, 4) == LUA_TNUMBER ? float(lua_tonumber(L, 4)) : 1.0f;
		if (lua_objlen(L, 2) != count || lua_objlen(L, 3) != count)
			luaL_error(L, "multiapproach:  There must be the same number of current values, goal values, and speeds.");
		if (!lua_istable(L, 1) || !lua_istable(L, 2) || !lua_istable(L, 3))
			luaL_error(L, "multiapproach:  current, goal, and speed must all be tables.");
		lua_settop(L, 3);
		for (size_t i = 1; i <= count; ++i)
		{
			lua_rawgeti(L, 1, int(i));
			lua_rawgeti(L, 2, int(i));
			lua_rawgeti(L, 3, int(i));
			const float result = ApproachStep(L, 4, 5, 6, int(i), multiplier);
			lua_settop(L, 3);
			lua_pushnumber(L, result);
			lua_rawseti(L, 1, int(i));
		}
		lua_pushvalue(L, 1);
		return 1;
	}

	int LuaGetMusicFileLength(lua_State *L)
	{
		const char *path = luaL_checkstring(L, 1);
		std::string error;
		std::unique_ptr<RageSoundReader> reader(RageSoundReader_FileReader::OpenFile(path, error, nullptr));
		if (!reader)
			luaL_error(L, "The music file '%s' does not exist.", path);
		const float seconds = float(reader->GetLength()) / 1000.0f;
		reader.reset();
		lua_pushnumber(L, seconds);
		return 1;
	}

	// This program has no network play: the family's network queries answer "no".
	int LuaReturnFalse(lua_State *L)
	{
		lua_pushboolean(L, false);
		return 1;
	}
	int LuaGetServerName(lua_State *L)
	{
		lua_pushstring(L, "");
		return 1;
	}

	void RegisterUtilityFunctions(lua_State *L)
	{
		static const luaL_Reg Functions[] = {
			{"SecondsToMSSMsMs", LuaSecondsToMSSMsMs},
			{"SecondsToHHMMSS", LuaSecondsToHHMMSS},
			{"SecondsToMMSSMsMs", LuaSecondsToMMSSMsMs},
			{"SecondsToMMSSMsMsMs", LuaSecondsToMMSSMsMsMs},
			{"SecondsToMSS", LuaSecondsToMSS},
			{"SecondsToMMSS", LuaSecondsToMMSS},
			{"FormatNumberAndSuffix", LuaFormatNumberAndSuffix},
			{"Basename", LuaBasename},
			{"Lowercase", LuaLowercase},
			{"Uppercase", LuaUppercase},
			{"mbstrlen", LuaMbstrlen},
			{"URLEncode", LuaURLEncode},
			{"PrettyPercent", LuaPrettyPercent},
			{"lerp", LuaLerp},
			{"BinaryToHex", LuaBinaryToHex},
			{"commify", LuaCommify},
			{"JsonEncode", LuaJsonEncode},
			{"JsonDecode", LuaJsonDecode},
			{"approach", LuaApproach},
			{"multiapproach", LuaMultiApproach},
			{"get_music_file_length", LuaGetMusicFileLength},
			{"CloseConnection", LuaReturnFalse},
			{"ConnectToServer", LuaReturnFalse},
			{"GetServerName", LuaGetServerName},
			{"IsNetConnected", LuaReturnFalse},
			{"IsNetQVOnline", LuaReturnFalse},
			{"IsQVOnlineLoggedIn", LuaReturnFalse},
			{"ReportStyle", LuaReturnFalse},
		};
		for (const luaL_Reg &function : Functions)
			lua_register(L, function.name, function.func);
	}
}

REGISTER_WITH_LUA_FUNCTION(RegisterUtilityFunctions)

#pragma GCC diagnostic pop
