#pragma once
// An attribute value held as text; everything read from files is one of these.

#include <string>

#include "XNodeValue.h"

class XNodeStringValue : public XNodeValue
{
public:
	XNodeStringValue() = default;
	explicit XNodeStringValue(const std::string &text) : m_sValue(text) {}

	XNodeValue *Copy() const override { return new XNodeStringValue(*this); }

	using XNodeValue::GetValue;
	void GetValue(std::string &out) const override;
	void GetValue(int &out) const override;
	void GetValue(float &out) const override;
	void GetValue(bool &out) const override;
	void GetValue(unsigned &out) const override;
	void PushValue(lua_State *L) const override;

	void SetValue(const std::string &value) override;
	void SetValue(int value) override;
	void SetValue(float value) override;
	void SetValue(unsigned value) override;
	void SetValueFromStack(lua_State *L) override;

private:
	// The attribute container keeps a node's text in one of these and frees its buffer on clearing.
	friend class XNodeAttrs;
	std::string m_sValue;
};
