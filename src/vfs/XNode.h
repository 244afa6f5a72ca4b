#pragma once
// The in-memory tree of named records: XML documents, INI files and Lua tables
// all become XNode trees. A node owns its children and its attribute values.

#include <atomic>
#include <cstddef>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "XNodeArena.h"
#include "XNodeAttrs.h"
#include "XNodeStringValue.h"
#include "XNodeValue.h"

struct lua_State;

// Not virtual on purpose: IniFile derives from it and is destroyed as an IniFile.
class XNode
{
public:
	using ChildList = std::vector<XNode *>;
	// Built on the first look-up by name in a node with many children.
	using ChildIndex = std::multimap<std::string, XNode *>;
	using AttrMap = XNodeAttrs;

	// The attribute that holds an element's own text.
	static const std::string TextAttributeName;

	XNode();
	explicit XNode(const std::string &name);
	XNode(const XNode &other);
	XNode &operator=(const XNode &) = delete;
	~XNode();

	// A node is on the heap, or cut from a reader's XNodeArena with
	// New(arena); either way `delete` frees it.
	static void *operator new(size_t size) { return XNodeArena::Allocate(size); }
	static void operator delete(void *node) { XNodeArena::Free(node); }
	static XNode *New(XNodeArena &arena) { return ::new (arena.Cut(sizeof(XNode))) XNode; }

	// Deletes a node given by a pointer that may be null.
	static void Delete(XNode *node) { delete node; }
	// Frees every child and attribute; the name stays.
	void Clear();

	const std::string &GetName() const { return m_sName; }
	// Only for a node that is nobody's child yet; a child is renamed through
	// its parent's RenameChild so that the parent's index follows.
	void SetName(std::string_view name) { m_sName.assign(name); }
	// Sets the text attribute (made when missing) from `text`.
	void SetText(std::string_view text) { m_attrs.SetText(text); }

	// Children in insertion order.
	const ChildList &GetChildren() const { return m_childs; }
	ChildList::const_iterator begin() const { return m_childs.begin(); }
	ChildList::const_iterator end() const { return m_childs.end(); }
	bool ChildrenEmpty() const { return m_childs.empty(); }

	// The first child of that name in insertion order, or null.
	XNode *GetChild(const std::string &name);
	const XNode *GetChild(const std::string &name) const;

	// Takes ownership and returns the child.
	XNode *AppendChild(XNode *child);
	XNode *AppendChild(const std::string &name);
	XNode *AppendChild(const std::string &name, const std::string &value);
	XNode *AppendChild(const std::string &name, const char *value) { return AppendChild(name, std::string(value)); }
	XNode *AppendChild(const std::string &name, int value);
	XNode *AppendChild(const std::string &name, float value);
	XNode *AppendChild(const std::string &name, unsigned value);
	// Appends `count` children in order, taking ownership of each.
	void AppendChildren(XNode *const *children, size_t count);

	// False, changing nothing, when the pointer is not a child. Without the
	// delete flag the caller owns the removed child.
	bool RemoveChild(XNode *child, bool deleteChild = true);
	void RenameChild(XNode *child, const std::string &newName);

	// False, leaving `out` untouched, when there is no such child or it has no text.
	template<typename T> bool GetChildValue(const std::string &name, T &out) const
	{
		const XNode *child = GetChild(name);
		if (child == nullptr)
			return false;
		const XNodeValue *text = child->GetAttr(TextAttributeName);
		if (text == nullptr)
			return false;
		text->GetValue(out);
		return true;
	}
	// Pushes the child's text value, or nil (and false).
	bool PushChildValue(lua_State *L, const std::string &name) const;

	// Attributes in byte-wise name order.
	const AttrMap &GetAttrs() const { return m_attrs; }
	XNodeValue *GetAttr(std::string_view name) { return m_attrs.Get(name); }
	const XNodeValue *GetAttr(std::string_view name) const { return m_attrs.Get(name); }
	template<typename T> bool GetAttrValue(const std::string &name, T &out) const
	{
		const XNodeValue *value = GetAttr(name);
		if (value == nullptr)
			return false;
		value->GetValue(out);
		return true;
	}
	// The existing value object, or a new empty text value.
	XNodeValue *AppendAttr(std::string_view name) { return m_attrs.Append(name); }
	// Sets in place, so an existing Lua value stays a Lua value.
	template<typename T> XNodeValue *AppendAttr(const std::string &name, const T &value)
	{
		XNodeValue *attr = AppendAttr(name);
		attr->SetValue(value);
		return attr;
	}
	XNodeValue *AppendAttr(const std::string &name, const char *value) { return AppendAttr(name, std::string(value)); }
	// Stores `value` (owned from here on). When the name exists: with `overwrite`
	// the old value is deleted, otherwise `value` is deleted and the old one returned.
	XNodeValue *AppendAttrValue(const std::string &name, XNodeValue *value, bool overwrite = true);
	bool RemoveAttr(const std::string &name) { return m_attrs.Remove(name); }
	// Pushes the value, or nil (and false): always exactly one value.
	bool PushAttrValue(lua_State *L, const std::string &name) const;

private:
	// The index when it exists (a look-up on a const node may build it, so it
	// is published atomically), else null.
	ChildIndex *Index() const;
	void DropIndex();

	ChildList m_childs;
	mutable std::atomic<ChildIndex *> m_index{nullptr};
	std::string m_sName;
	AttrMap m_attrs;
};

// Lays the children of `source` under `dest`: children dest already has gain
// the attributes they lack; the others move over, ending last-first.
void MergeNodeUnder(XNode *source, XNode *dest);
