#pragma once
// The value of one XNode attribute: text read from a file, or a Lua value.

#include <string>

struct lua_State;

class XNodeValue
{
public:
	virtual ~XNodeValue() = default;
	// A new object of the same class holding the same value; the caller owns it.
	virtual XNodeValue *Copy() const = 0;

	virtual void GetValue(std::string &out) const = 0;
	virtual void GetValue(int &out) const = 0;
	virtual void GetValue(float &out) const = 0;
	virtual void GetValue(bool &out) const = 0;
	virtual void GetValue(unsigned &out) const = 0;
	// Pushes exactly one value; the caller holds the Lua state.
	virtual void PushValue(lua_State *L) const = 0;

	virtual void SetValue(const std::string &value) = 0;
	virtual void SetValue(int value) = 0;
	virtual void SetValue(float value) = 0;
	virtual void SetValue(unsigned value) = 0;
	// Takes the value on top of the stack and pops it.
	virtual void SetValueFromStack(lua_State *L) = 0;

	template<typename T> T GetValue() const
	{
		T out{};
		GetValue(out);
		return out;
	}
};
