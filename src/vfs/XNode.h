#pragma once
// The in-memory tree of named records: XML documents, INI files and Lua tables
// all become XNode trees. A node owns its children and its attribute values.

#include <map>
#include <string>
#include <vector>

struct lua_State;

// The value of one attribute: text read from a file, or a Lua value.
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

// A value held as text; everything read from files is one of these.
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
	std::string m_sValue;
};

// Not virtual on purpose: IniFile derives from it and is destroyed as an IniFile.
class XNode
{
public:
	using ChildList = std::vector<XNode *>;
	using ChildIndex = std::multimap<std::string, XNode *>;
	using AttrMap = std::map<std::string, XNodeValue *>;

	// The attribute that holds an element's own text.
	static const std::string TextAttributeName;

	XNode();
	explicit XNode(const std::string &name);
	XNode(const XNode &other);
	XNode &operator=(const XNode &) = delete;
	~XNode();

	// Deletes a node given by a pointer that may be null.
	static void Delete(XNode *node) { delete node; }
	// Frees every child and attribute; the name stays.
	void Clear();

	const std::string &GetName() const { return m_sName; }
	// Only for a node that is nobody's child yet; a child is renamed through
	// its parent's RenameChild so that the parent's index follows.
	void SetName(const std::string &name) { m_sName = name; }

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
	XNodeValue *GetAttr(const std::string &name);
	const XNodeValue *GetAttr(const std::string &name) const;
	template<typename T> bool GetAttrValue(const std::string &name, T &out) const
	{
		const XNodeValue *value = GetAttr(name);
		if (value == nullptr)
			return false;
		value->GetValue(out);
		return true;
	}
	// The existing value object, or a new empty text value.
	XNodeValue *AppendAttr(const std::string &name);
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
	bool RemoveAttr(const std::string &name);
	// Pushes the value, or nil (and false): always exactly one value.
	bool PushAttrValue(lua_State *L, const std::string &name) const;

private:
	void FreeMembers();

	ChildList m_childs;
	ChildIndex m_childIndex;
	std::string m_sName;
	AttrMap m_attrs;
};

// Lays the children of `source` under `dest`: children dest already has gain
// the attributes they lack; the others move over, ending last-first.
void MergeNodeUnder(XNode *source, XNode *dest);
