#include "RageColor.h"

#include "RageUtil.h"

#include "lauxlib.h"
#include "lua.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

bool RageColor::FromString(const std::string &text)
{
	float v[4] = {0, 0, 0, 0};
	const int numbers = sscanf(text.c_str(), "%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3]);
	if (numbers == 3 || numbers == 4)
	{
		*this = RageColor(v[0], v[1], v[2], numbers == 4 ? v[3] : 1.0f);
		return true;
	}
	unsigned hex[4] = {255, 255, 255, 255};
	const int conversions = sscanf(text.c_str(), "#%2x%2x%2x%2x", &hex[0], &hex[1], &hex[2], &hex[3]);
	if (conversions < 3)
		return false;
	*this = RageColor(hex[0] / 255.0f, hex[1] / 255.0f, hex[2] / 255.0f, conversions == 4 ? hex[3] / 255.0f : 1.0f);
	return true;
}

std::string RageColor::ToHexString() const
{
	const auto channel = [](float v) { return std::clamp(lrintf(255 * v), 0L, 255L); };
	const long alpha = std::max(lrintf(255 * a), 0L);
	if (alpha > 254)
		return FormatString("#%02lX%02lX%02lX", channel(r), channel(g), channel(b));
	return FormatString("#%02lX%02lX%02lX%02lX", channel(r), channel(g), channel(b), alpha);
}

std::string NormalizeColorString(const std::string &text)
{
	if (text.empty())
		return std::string();
	RageColor color;
	if (!color.FromString(text))
		return std::string();
	return color.ToHexString();
}

void LerpColor(RageColor &out, const RageColor &a, const RageColor &b, float t)
{
	out = RageColor(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

void RageColor::PushTable(lua_State *L) const
{
	lua_createtable(L, 4, 0);
	const float channels[4] = {r, g, b, a};
	for (int i = 0; i < 4; ++i)
	{
		lua_pushnumber(L, channels[i]);
		lua_rawseti(L, -2, i + 1);
	}
}

void RageColor::FromTable(lua_State *L, int index)
{
	if (index < 0 && index > LUA_REGISTRYINDEX)
		index = lua_gettop(L) + index + 1;
	float channels[4];
	for (int i = 0; i < 4; ++i)
	{
		lua_rawgeti(L, index, i + 1);
		channels[i] = lua_isnumber(L, -1) ? float(lua_tonumber(L, -1)) : 0.0f;
		lua_pop(L, 1);
	}
	*this = RageColor(channels[0], channels[1], channels[2], channels[3]);
}

void RageColor::FromStack(lua_State *L, int i)
{
	if (lua_type(L, i) == LUA_TTABLE)
	{
		FromTable(L, i);
		return;
	}
	const float red = float(luaL_checknumber(L, i));
	const float green = float(luaL_checknumber(L, i + 1));
	const float blue = float(luaL_checknumber(L, i + 2));
	const float alpha = float(luaL_checknumber(L, i + 3));
	*this = RageColor(red, green, blue, alpha);
}

void RageColor::FromStackIfTable(lua_State *L, int index)
{
	if (lua_type(L, index) == LUA_TTABLE)
		FromTable(L, index);
}

void LuaPushRageColor(lua_State *L, const RageColor &color) { color.PushTable(L); }

bool LuaReadRageColor(lua_State *L, RageColor &color, int index)
{
	color.FromStackIfTable(L, index);
	return true;
}

int LuaColor(lua_State *L)
{
	const char *text = luaL_checkstring(L, 1);
	RageColor color(1, 1, 1, 1);
	color.FromString(text);
	color.PushTable(L);
	return 1;
}

int LuaLerpColor(lua_State *L)
{
	const float t = float(luaL_checknumber(L, 1));
	RageColor from, to, out;
	from.FromStackIfTable(L, 2);
	to.FromStackIfTable(L, 3);
	LerpColor(out, from, to, t);
	out.PushTable(L);
	return 1;
}
