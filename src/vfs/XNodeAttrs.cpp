#include "XNodeAttrs.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{
	constexpr std::string_view TEXT_NAME = "__TEXT__";
} // namespace

const std::string &XNodeAttrs::TextName()
{
	static const std::string name = "__TEXT__";
	return name;
}

bool XNodeAttrs::IsTextName(std::string_view name)
{
	return name == TEXT_NAME;
}

XNodeAttrs::Entry XNodeAttrs::const_iterator::operator*() const
{
	if (m_pos == m_textPos)
		return Entry{TextName(), &m_owner->m_text};
	const Slot &slot = m_owner->m_slots[m_pos < m_textPos ? m_pos : m_pos - 1];
	return Entry{slot.name, slot.value};
}

uint32_t XNodeAttrs::LowerBoundSlot(std::string_view name) const
{
	// Names mostly arrive in order (files are written sorted): check the end first.
	if (m_size == 0 || std::string_view(m_slots[m_size - 1].name) < name)
		return m_size;
	const Slot *found = std::lower_bound(m_slots, m_slots + m_size, name,
	                                     [](const Slot &slot, std::string_view key) { return std::string_view(slot.name) < key; });
	return static_cast<uint32_t>(found - m_slots);
}

uint32_t XNodeAttrs::TextPos() const
{
	return m_hasText ? LowerBoundSlot(TEXT_NAME) : UINT32_MAX;
}

XNodeAttrs::const_iterator XNodeAttrs::lower_bound(std::string_view name) const
{
	const uint32_t slot = LowerBoundSlot(name);
	const uint32_t textPos = TextPos();
	if (!m_hasText || slot < textPos)
		return const_iterator(this, slot, textPos);
	if (slot > textPos)
		return const_iterator(this, slot + 1, textPos);
	// The text sits right before this slot: it counts when not less than `name`.
	return const_iterator(this, TEXT_NAME >= name ? slot : slot + 1, textPos);
}

XNodeAttrs::const_iterator XNodeAttrs::find(std::string_view name) const
{
	const const_iterator it = lower_bound(name);
	if (it != end() && (*it).first == name)
		return it;
	return end();
}

XNodeValue *XNodeAttrs::Get(std::string_view name) const
{
	if (m_hasText && IsTextName(name))
		return &m_text;
	if (m_size == 0)
		return nullptr;
	const uint32_t at = LowerBoundSlot(name);
	if (at < m_size && m_slots[at].name == name)
		return m_slots[at].value;
	return nullptr;
}

XNodeValue *XNodeAttrs::Append(std::string_view name)
{
	if (IsTextName(name))
	{
		if (m_hasText)
			return &m_text;
		const uint32_t at = LowerBoundSlot(name);
		if (at < m_size && m_slots[at].name == name)
			return m_slots[at].value;
		m_hasText = 1;
		return &m_text;
	}
	const uint32_t at = LowerBoundSlot(name);
	if (at < m_size && m_slots[at].name == name)
		return m_slots[at].value;
	return InsertSlot(at, name, new XNodeStringValue).value;
}

XNodeValue *XNodeAttrs::AppendValue(std::string_view name, XNodeValue *value, bool overwrite)
{
	if (m_hasText && IsTextName(name))
	{
		if (value == &m_text)
			return value;
		if (!overwrite)
		{
			delete value;
			return &m_text;
		}
		// The new value object moves into a slot; the inline text is dropped.
		m_hasText = 0;
		std::string().swap(m_text.m_sValue);
		return InsertSlot(LowerBoundSlot(name), name, value).value;
	}
	const uint32_t at = LowerBoundSlot(name);
	if (at < m_size && m_slots[at].name == name)
	{
		XNodeValue *&stored = m_slots[at].value;
		if (overwrite)
		{
			if (stored != value)
				delete stored;
			stored = value;
			return value;
		}
		if (value != stored)
			delete value;
		return stored;
	}
	return InsertSlot(at, name, value).value;
}

void XNodeAttrs::SetText(std::string_view text)
{
	XNodeValue *value = Append(TEXT_NAME);
	if (value == &m_text)
		m_text.m_sValue.assign(text);
	else
		value->SetValue(std::string(text));
}

bool XNodeAttrs::Remove(std::string_view name)
{
	if (m_hasText && IsTextName(name))
	{
		m_hasText = 0;
		std::string().swap(m_text.m_sValue);
		return true;
	}
	const uint32_t at = LowerBoundSlot(name);
	if (at >= m_size || m_slots[at].name != name)
		return false;
	delete m_slots[at].value;
	EraseSlot(at);
	return true;
}

void XNodeAttrs::FreeSlots()
{
	for (uint32_t i = 0; i < m_size; ++i)
	{
		delete m_slots[i].value;
		m_slots[i].~Slot();
	}
	::operator delete(m_slots);
}

void XNodeAttrs::Clear()
{
	if (m_slots != nullptr)
	{
		FreeSlots();
		m_slots = nullptr;
		m_size = 0;
		m_capacity = 0;
	}
	if (m_hasText)
	{
		m_hasText = 0;
		std::string().swap(m_text.m_sValue);
	}
}

void XNodeAttrs::Grow()
{
	const uint32_t capacity = m_capacity == 0 ? 2 : m_capacity * 2;
	Slot *slots = static_cast<Slot *>(::operator new(sizeof(Slot) * capacity));
	for (uint32_t i = 0; i < m_size; ++i)
	{
		new (&slots[i]) Slot{std::move(m_slots[i].name), m_slots[i].value};
		m_slots[i].~Slot();
	}
	::operator delete(m_slots);
	m_slots = slots;
	m_capacity = capacity;
}

XNodeAttrs::Slot &XNodeAttrs::InsertSlot(uint32_t at, std::string_view name, XNodeValue *value)
{
	if (m_size == m_capacity)
		Grow();
	if (at == m_size)
	{
		new (&m_slots[m_size]) Slot{std::string(name), value};
	}
	else
	{
		new (&m_slots[m_size]) Slot{std::move(m_slots[m_size - 1])};
		std::move_backward(m_slots + at, m_slots + m_size - 1, m_slots + m_size);
		m_slots[at].name.assign(name);
		m_slots[at].value = value;
	}
	++m_size;
	return m_slots[at];
}

void XNodeAttrs::EraseSlot(uint32_t at)
{
	std::move(m_slots + at + 1, m_slots + m_size, m_slots + at);
	--m_size;
	m_slots[m_size].~Slot();
}
