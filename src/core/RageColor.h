#pragma once
// A colour of four floats (0 to 1 is the usual range; nothing clamps except
// the hex text), with its text forms ('1,0.5,0,1', '#FF8000') and its Lua form
// {r, g, b, a}.

#include <string>

struct lua_State;

struct RageColor
{
	float r = 0, g = 0, b = 0, a = 0;

	RageColor() = default;
	RageColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
	bool operator==(const RageColor &o) const = default;

	// "r,g,b[,a]" or "#RRGGBB[AA]"; false (colour unchanged) for any other text.
	bool FromString(const std::string &text);
	// "#RRGGBB", or "#RRGGBBAA" when not opaque.
	std::string ToHexString() const;

	// Pushes {r, g, b, a}.
	void PushTable(lua_State *L) const;
	// Entries 1 to 4 of the table at the index, read without metamethods; a
	// missing or non-numeric entry gives 0.
	void FromTable(lua_State *L, int index);
	// A table at i, or four numbers at i .. i + 3 (Lua argument errors otherwise).
	void FromStack(lua_State *L, int i);
	// A table at the index; anything else leaves the colour unchanged.
	void FromStackIfTable(lua_State *L, int index);
};

// The canonical hex text of the colour in the text; empty for empty or bad text.
std::string NormalizeColorString(const std::string &text);
void LerpColor(RageColor &out, const RageColor &a, const RageColor &b, float t);

void LuaPushRageColor(lua_State *L, const RageColor &color);
// As RageColor::FromStackIfTable; always true.
bool LuaReadRageColor(lua_State *L, RageColor &color, int index);

// The Lua globals "color" (text) and "lerp_color" (t, c1, c2); registered with
// the render-state enumerations.
int LuaColor(lua_State *L);
int LuaLerpColor(lua_State *L);
