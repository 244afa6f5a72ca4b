#include "XmlToLua.h"

#include <cstdint>
#include <vector>

#include "LuaHelpers.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "RageUtil.h"
#include "RageLog.h"
#include "lauxlib.h"
#include "lua.h"

namespace
{
	// Pushes the held value onto a borrowed state, runs `read` on it and pops it.
	template<typename Read> void ReadHeldValue(const LuaReference &ref, Read read)
	{
		lua_State *L = LUA->Get();
		ref.PushValue(L);
		read(L);
		lua_pop(L, 1);
		LUA->Release(L);
	}

	template<typename Push> void StoreNewValue(LuaReference &ref, Push push)
	{
		lua_State *L = LUA->Get();
		push(L);
		ref.TakeFromStack(L);
		LUA->Release(L);
	}
} // namespace

void XNodeLuaValue::GetValue(std::string &out) const
{
	ReadHeldValue(m_Value, [&](lua_State *L) { LuaReadString(L, out, -1); });
}

void XNodeLuaValue::GetValue(int &out) const
{
	ReadHeldValue(m_Value, [&](lua_State *L) { LuaReadInt(L, out, -1); });
}

void XNodeLuaValue::GetValue(float &out) const
{
	ReadHeldValue(m_Value, [&](lua_State *L) { LuaReadFloat(L, out, -1); });
}

void XNodeLuaValue::GetValue(bool &out) const
{
	ReadHeldValue(m_Value, [&](lua_State *L) { LuaReadBool(L, out, -1); });
}

void XNodeLuaValue::GetValue(unsigned &out) const
{
	float value = 0;
	GetValue(value);
	out = static_cast<unsigned>(static_cast<int64_t>(value));
}

void XNodeLuaValue::PushValue(lua_State *L) const
{
	m_Value.PushValue(L);
}

void XNodeLuaValue::SetValue(const std::string &value)
{
	StoreNewValue(m_Value, [&](lua_State *L) { LuaPushString(L, value); });
}

void XNodeLuaValue::SetValue(int value)
{
	StoreNewValue(m_Value, [&](lua_State *L) { LuaPushInt(L, value); });
}

void XNodeLuaValue::SetValue(float value)
{
	StoreNewValue(m_Value, [&](lua_State *L) { LuaPushFloat(L, value); });
}

void XNodeLuaValue::SetValue(unsigned value)
{
	// Through a float, as the Lua side has always seen these values.
	StoreNewValue(m_Value, [&](lua_State *L) { LuaPushFloat(L, static_cast<float>(value)); });
}

void XNodeLuaValue::SetValueFromStack(lua_State *L)
{
	m_Value.TakeFromStack(L);
}

namespace
{
	// The name a key gives its entry: a string as it is, a number in Lua's
	// number format, anything else the empty name. Works on a copy of the key
	// so that converting a number does not disturb a `next` walk.
	std::string KeyName(lua_State *L, int index)
	{
		lua_pushvalue(L, index);
		std::string name;
		LuaReadString(L, name, -1);
		lua_pop(L, 1);
		return name;
	}

	struct PendingTable
	{
		std::string name;
		LuaReference table;
	};

	XNodeLuaValue *TakeValue(lua_State *L)
	{
		auto *value = new XNodeLuaValue;
		value->SetValueFromStack(L);
		return value;
	}

	// Whether the table on top is on the current path; the stack is unchanged.
	bool OnPath(lua_State *L, const LuaReference &path)
	{
		path.PushValue(L);
		lua_pushvalue(L, -2);
		lua_rawget(L, -2);
		const bool found = !lua_isnil(L, -1);
		lua_pop(L, 2);
		return found;
	}

	// Marks or unmarks the table on top in the path set; the stack is unchanged.
	void SetOnPath(lua_State *L, const LuaReference &path, bool on)
	{
		path.PushValue(L);
		lua_pushvalue(L, -2);
		if (on)
			lua_pushboolean(L, 1);
		else
			lua_pushnil(L);
		lua_rawset(L, -3);
		lua_pop(L, 1);
	}

	XNode *NodeFromTable(lua_State *L, const LuaReference &path, const std::string &name)
	{
		XNode *node = new XNode(name);
		const int table = lua_gettop(L);
		lua_pushvalue(L, table);
		node->AppendAttrValue(XNode::TextAttributeName, TakeValue(L), true);

		// Array entries first, so that child tables come in index order.
		std::vector<PendingTable> pending;
		int arrayLength = 0;
		for (int i = 1;; ++i)
		{
			lua_rawgeti(L, table, i);
			if (lua_isnil(L, -1))
			{
				lua_pop(L, 1);
				break;
			}
			arrayLength = i;
			if (lua_istable(L, -1))
			{
				pending.push_back({FormatString("%i", i), LuaReference()});
				pending.back().table.TakeFromStack(L);
			}
			else
			{
				lua_pop(L, 1); // Becomes an attribute in the key pass.
			}
		}

		lua_pushnil(L);
		while (lua_next(L, table) != 0)
		{
			const std::string keyName = KeyName(L, -2);
			if (!lua_istable(L, -1))
			{
				node->AppendAttrValue(keyName, TakeValue(L), true);
				continue;
			}
			if (lua_type(L, -2) == LUA_TNUMBER)
			{
				const lua_Number key = lua_tonumber(L, -2);
				if (key >= 1 && key <= arrayLength && key == static_cast<lua_Number>(static_cast<int>(key)))
				{
					lua_pop(L, 1); // Taken by the array pass.
					continue;
				}
			}
			pending.push_back({keyName, LuaReference()});
			pending.back().table.TakeFromStack(L);
		}
		lua_pop(L, 1);

		for (const PendingTable &child : pending)
		{
			// Lua does not grow the stack for native pushes by itself.
			if (!lua_checkstack(L, 8))
			{
				LOG->LogWarning("Lua table \"%s\" is nested too deeply; its child \"%s\" is left out",
				                name.c_str(), child.name.c_str());
				continue;
			}
			child.table.PushValue(L);
			if (OnPath(L, path))
			{
				// A table met again on its own path: stop here.
				lua_pop(L, 1);
				continue;
			}
			SetOnPath(L, path, true);
			lua_pushvalue(L, -1);
			node->AppendChild(NodeFromTable(L, path, child.name));
			SetOnPath(L, path, false);
			lua_pop(L, 1);
		}
		return node;
	}

	void ConvertNodeAttributes(lua_State *L, XNode *node, const std::string &path)
	{
		std::vector<std::string> names;
		for (const auto &entry : node->GetAttrs())
			names.push_back(entry.first);

		for (const std::string &name : names)
		{
			const std::string text = node->GetAttr(name)->GetValue<std::string>();
			if (HasSuffix(name, "Command"))
				LuaCompileCommandString(L, text, path, true);
			else if (!text.empty() && text[0] == '@')
				LuaRunExpression(L, text.substr(1), path);
			else
				LuaPushString(L, text);
			node->AppendAttrValue(name, TakeValue(L), true);
		}
		for (XNode *child : node->GetChildren())
			ConvertNodeAttributes(L, child, path);
	}
} // namespace

XNode *XNodeFromLuaTable(lua_State *L)
{
	// The tables being converted on the current path, so that a table that
	// contains itself ends the recursion.
	LuaReference path;
	lua_newtable(L);
	path.TakeFromStack(L);
	return NodeFromTable(L, path, "Layer");
}

void ConvertXmlAttributesToLua(XNode *node, const std::string &path)
{
	lua_State *L = LUA->Get();
	ConvertNodeAttributes(L, node, path);
	LUA->Release(L);
}

void LuaPushXNode(lua_State *L, const XNode &node)
{
	// Each level holds its table and a key; Lua does not grow the stack for
	// native pushes by itself.
	luaL_checkstack(L, 3, "XML tree nested too deeply");
	lua_newtable(L);
	for (const auto &[name, value] : node.GetAttrs())
	{
		lua_pushlstring(L, name.data(), name.size());
		value->PushValue(L);
		lua_rawset(L, -3);
	}
	// Children come after the attributes, so a child wins over an attribute
	// of its name, and a later child over an earlier one.
	for (const XNode *child : node.GetChildren())
	{
		lua_pushlstring(L, child->GetName().data(), child->GetName().size());
		LuaPushXNode(L, *child);
		lua_rawset(L, -3);
	}
}
