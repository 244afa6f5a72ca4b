#include "XNode.h"

#include "lua.h"

const std::string XNode::TextAttributeName = XNodeAttrs::TextName();

namespace
{
	// Up to this many children a look-up by name scans the list; past it the
	// node builds its index.
	constexpr size_t INDEX_THRESHOLD = 32;

	// Entries of equal names keep list order, as appending one by one gives.
	XNode::ChildIndex *BuildIndex(const XNode::ChildList &children)
	{
		auto *index = new XNode::ChildIndex;
		for (XNode *child : children)
			index->emplace(child->GetName(), child);
		return index;
	}
} // namespace

XNode::XNode() = default;

XNode::XNode(const std::string &name) : m_sName(name) {}

XNode::XNode(const XNode &other) : m_sName(other.m_sName)
{
	for (const auto &[name, value] : other.m_attrs)
		AppendAttrValue(name, value->Copy(), true);
	m_childs.reserve(other.m_childs.size());
	for (const XNode *child : other.m_childs)
		AppendChild(new XNode(*child));
}

XNode::~XNode()
{
	// The members free themselves; only the children and the index are owned by pointer.
	for (XNode *child : m_childs)
		delete child;
	delete m_index.load(std::memory_order_relaxed);
}

void XNode::Clear()
{
	if (!m_childs.empty() || m_childs.capacity() != 0)
	{
		for (XNode *child : m_childs)
			delete child;
		ChildList().swap(m_childs);
	}
	DropIndex();
	m_attrs.Clear();
}

XNode::ChildIndex *XNode::Index() const
{
	return m_index.load(std::memory_order_acquire);
}

void XNode::DropIndex()
{
	if (m_index.load(std::memory_order_relaxed) != nullptr)
		delete m_index.exchange(nullptr, std::memory_order_acq_rel);
}

const XNode *XNode::GetChild(const std::string &name) const
{
	const ChildIndex *index = Index();
	if (index == nullptr)
	{
		if (m_childs.size() <= INDEX_THRESHOLD)
		{
			for (const XNode *child : m_childs)
			{
				if (child->m_sName == name)
					return child;
			}
			return nullptr;
		}
		ChildIndex *built = BuildIndex(m_childs);
		// Readers of a shared const tree may race to build it: one copy wins.
		ChildIndex *expected = nullptr;
		if (m_index.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
		{
			index = built;
		}
		else
		{
			delete built;
			index = expected;
		}
	}
	auto it = index->lower_bound(name);
	if (it != index->end() && it->first == name)
		return it->second;
	return nullptr;
}

XNode *XNode::GetChild(const std::string &name)
{
	return const_cast<XNode *>(static_cast<const XNode *>(this)->GetChild(name));
}

XNode *XNode::AppendChild(XNode *child)
{
	m_childs.push_back(child);
	// A multimap inserts equal keys after the existing ones, so the first
	// appended child of a name stays the one GetChild finds.
	if (ChildIndex *index = Index())
		index->emplace(child->m_sName, child);
	return child;
}

void XNode::AppendChildren(XNode *const *children, size_t count)
{
	m_childs.insert(m_childs.end(), children, children + count);
	if (ChildIndex *index = Index())
	{
		for (size_t i = 0; i < count; ++i)
			index->emplace(children[i]->m_sName, children[i]);
	}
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
		if (ChildIndex *index = Index())
			EraseIndexEntry(*index, child->m_sName, child);
		m_childs.erase(it);
		if (deleteChild)
			delete child;
		return true;
	}
	return false;
}

void XNode::RenameChild(XNode *child, const std::string &newName)
{
	// A renamed child goes after the others of its new name in look-up order,
	// which the list alone no longer tells: from here on the index decides.
	ChildIndex *index = Index();
	if (index == nullptr)
	{
		index = BuildIndex(m_childs);
		m_index.store(index, std::memory_order_release);
	}
	EraseIndexEntry(*index, child->m_sName, child);
	child->m_sName = newName;
	index->emplace(newName, child);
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

XNodeValue *XNode::AppendAttrValue(const std::string &name, XNodeValue *value, bool overwrite)
{
	return m_attrs.AppendValue(name, value, overwrite);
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
