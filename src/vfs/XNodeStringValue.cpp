#include "XNodeStringValue.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "RageUtil.h"
#include "lua.h"

void XNodeStringValue::GetValue(std::string &out) const
{
	out = m_sValue;
}

void XNodeStringValue::GetValue(int &out) const
{
	out = ParseInt(m_sValue, nullptr, 10, 0);
}

void XNodeStringValue::GetValue(float &out) const
{
	float value = std::strtof(m_sValue.c_str(), nullptr);
	out = std::isfinite(value) ? value : 0.0f;
}

void XNodeStringValue::GetValue(bool &out) const
{
	// Only the whole words count; " true" goes through the number reading.
	if (m_sValue.size() == 4 && strcasecmp(m_sValue.c_str(), "true") == 0)
		out = true;
	else if (m_sValue.size() == 5 && strcasecmp(m_sValue.c_str(), "false") == 0)
		out = false;
	else
		out = ParseInt(m_sValue, nullptr, 10, 0) != 0;
}

void XNodeStringValue::GetValue(unsigned &out) const
{
	// Base 0: "0x" is hexadecimal and a leading "0" octal.
	out = static_cast<unsigned>(std::strtoul(m_sValue.c_str(), nullptr, 0));
}

void XNodeStringValue::PushValue(lua_State *L) const
{
	lua_pushlstring(L, m_sValue.data(), m_sValue.size());
}

void XNodeStringValue::SetValue(const std::string &value)
{
	m_sValue = value;
}

void XNodeStringValue::SetValue(int value)
{
	m_sValue = FormatString("%d", value);
}

void XNodeStringValue::SetValue(float value)
{
	m_sValue = FormatString("%f", value);
}

void XNodeStringValue::SetValue(unsigned value)
{
	m_sValue = FormatString("%u", value);
}

void XNodeStringValue::SetValueFromStack(lua_State *L)
{
	// Strings and numbers give their text; any other value an empty text.
	size_t len = 0;
	const char *text = nullptr;
	if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
		text = lua_tolstring(L, -1, &len);
	m_sValue = text != nullptr ? std::string(text, len) : std::string();
	lua_pop(L, 1);
}
