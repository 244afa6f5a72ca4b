#pragma once
// Lua values as attribute values, and the conversions between Lua tables and
// XNode trees used for actor definitions.

#include <string>

#include "LuaReference.h"
#include "XNode.h"

struct lua_State;

// Holds any Lua value. The getters and setters take the Lua lock themselves;
// PushValue and SetValueFromStack use the state the caller holds.
class XNodeLuaValue : public XNodeValue
{
public:
	XNodeValue *Copy() const override { return new XNodeLuaValue(*this); }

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
	LuaReference m_Value;
};

// Converts the table on top of the stack (popped) into a new tree rooted at
// "Layer"; the caller owns it. A table met again on its own path is skipped.
XNode *XNodeFromLuaTable(lua_State *L);
// Replaces every attribute of the tree with a Lua value: "...Command" texts
// become compiled functions, "@expr" texts the expression's value.
void ConvertXmlAttributesToLua(XNode *node, const std::string &path);
inline void CompileActorXmlAttributes(XNode *node, const std::string &path)
{
	ConvertXmlAttributesToLua(node, path);
}

// Pushes a table of the node's attributes and, over them, its children's tables.
void LuaPushXNode(lua_State *L, const XNode &node);
