#include "XNode.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "RageUtil.h"
#include "lua.h"

const std::string XNode::TextAttributeName = "__TEXT__";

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

XNode::XNode() = default;

XNode::XNode(const std::string &name) : m_sName(name) {}

XNode::XNode(const XNode &other) : m_sName(other.m_sName)
{
	for (const auto &[name, value] : other.m_attrs)
		AppendAttrValue(name, value->Copy(), true);
	for (const XNode *child : other.m_childs)
		AppendChild(new XNode(*child));
}

XNode::~XNode()
{
	Clear();
}

void XNode::FreeMembers()
{
	for (XNode *child : m_childs)
		delete child;
	for (auto &entry : m_attrs)
		delete entry.second;
	m_childs.clear();
	m_childIndex.clear();
	m_attrs.clear();
}

void XNode::Clear()
{
	FreeMembers();
}

XNode *XNode::GetChild(const std::string &name)
{
	auto it = m_childIndex.lower_bound(name);
	if (it != m_childIndex.end() && it->first == name)
		return it->second;
	return nullptr;
}

const XNode *XNode::GetChild(const std::string &name) const
{
	auto it = m_childIndex.lower_bound(name);
	if (it != m_childIndex.end() && it->first == name)
		return it->second;
	return nullptr;
}

XNode *XNode::AppendChild(XNode *child)
{
	m_childs.push_back(child);
	// A multimap inserts equal keys after the existing ones, so the first
	// appended child of a name stays the one GetChild finds.
	m_childIndex.emplace(child->m_sName, child);
	return child;
}

XNode *XNode::AppendChild(const std::string &name)
{
	return AppendChild(new XNode(name));
}

XNode *XNode::AppendChild(const std::string &name, const std::string &value)
{
	XNode *child = AppendChild(name);
	child->AppendAttr(TextAttributeName)->SetValue(value);
	return child;
}

XNode *XNode::AppendChild(const std::string &name, int value)
{
	XNode *child = AppendChild(name);
	child->AppendAttr(TextAttributeName)->SetValue(value);
	return child;
}

XNode *XNode::AppendChild(const std::string &name, float value)
{
	XNode *child = AppendChild(name);
	child->AppendAttr(TextAttributeName)->SetValue(value);
	return child;
}

XNode *XNode::AppendChild(const std::string &name, unsigned value)
{
	XNode *child = AppendChild(name);
	child->AppendAttr(TextAttributeName)->SetValue(value);
	return child;
}

static void EraseIndexEntry(XNode::ChildIndex &index, const std::string &name, const XNode *child)
{
	auto range = index.equal_range(name);
	for (auto it = range.first; it != range.second; ++it)
	{
		if (it->second == child)
		{
			index.erase(it);
			return;
		}
	}
}

bool XNode::RemoveChild(XNode *child, bool deleteChild)
{
	for (auto it = m_childs.begin(); it != m_childs.end(); ++it)
	{
		if (*it != child)
			continue;
		EraseIndexEntry(m_childIndex, child->m_sName, child);
		m_childs.erase(it);
		if (deleteChild)
			delete child;
		return true;
	}
	return false;
}

void XNode::RenameChild(XNode *child, const std::string &newName)
{
	EraseIndexEntry(m_childIndex, child->m_sName, child);
	child->m_sName = newName;
	m_childIndex.emplace(newName, child);
}

bool XNode::PushChildValue(lua_State *L, const std::string &name) const
{
	const XNode *child = GetChild(name);
	const XNodeValue *value = child != nullptr ? child->GetAttr(TextAttributeName) : nullptr;
	if (value == nullptr)
	{
		lua_pushnil(L);
		return false;
	}
	value->PushValue(L);
	return true;
}

XNodeValue *XNode::GetAttr(const std::string &name)
{
	auto it = m_attrs.find(name);
	return it != m_attrs.end() ? it->second : nullptr;
}

const XNodeValue *XNode::GetAttr(const std::string &name) const
{
	auto it = m_attrs.find(name);
	return it != m_attrs.end() ? it->second : nullptr;
}

XNodeValue *XNode::AppendAttr(const std::string &name)
{
	auto [it, inserted] = m_attrs.emplace(name, nullptr);
	if (inserted)
		it->second = new XNodeStringValue;
	return it->second;
}

XNodeValue *XNode::AppendAttrValue(const std::string &name, XNodeValue *value, bool overwrite)
{
	auto [it, inserted] = m_attrs.emplace(name, value);
	if (inserted)
		return value;
	if (overwrite)
	{
		if (it->second != value)
			delete it->second;
		it->second = value;
		return value;
	}
	if (value != it->second)
		delete value;
	return it->second;
}

bool XNode::RemoveAttr(const std::string &name)
{
	auto it = m_attrs.find(name);
	if (it == m_attrs.end())
		return false;
	delete it->second;
	m_attrs.erase(it);
	return true;
}

bool XNode::PushAttrValue(lua_State *L, const std::string &name) const
{
	const XNodeValue *value = GetAttr(name);
	if (value == nullptr)
	{
		lua_pushnil(L);
		return false;
	}
	value->PushValue(L);
	return true;
}

void MergeNodeUnder(XNode *source, XNode *dest)
{
	std::vector<XNode *> moving;
	for (XNode *child : source->GetChildren())
	{
		XNode *existing = dest->GetChild(child->GetName());
		if (existing == nullptr)
		{
			moving.push_back(child);
			continue;
		}
		for (const auto &[name, value] : child->GetAttrs())
			existing->AppendAttrValue(name, value->Copy(), false);
	}
	// From the last remembered to the first: moved children end up reversed.
	for (auto it = moving.rbegin(); it != moving.rend(); ++it)
	{
		source->RemoveChild(*it, false);
		dest->AppendChild(*it);
	}
}
