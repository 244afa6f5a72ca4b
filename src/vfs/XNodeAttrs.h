#pragma once
// The attributes of one XNode, in byte-wise name order, with unique names.
//
// Most nodes of a document hold nothing but their text, so the text value
// lives inside the container itself; other attributes sit in a flat array
// sorted by name, each owning its value object. Value objects never move, so
// a pointer to one stays valid until its attribute is removed or replaced.
// Iteration yields (first = name, second = value) pairs, the text among the
// others at its sorted place.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "XNodeStringValue.h"

class XNodeAttrs
{
public:
	// The name of the attribute that holds an element's own text.
	static const std::string &TextName();

	// What iteration yields: views of one attribute.
	struct Entry
	{
		const std::string &first;
		XNodeValue *second;
	};

	class const_iterator
	{
	public:
		using difference_type = std::ptrdiff_t;
		using value_type = Entry;
		using reference = Entry;
		using iterator_category = std::forward_iterator_tag;

		struct Arrow
		{
			Entry entry;
			const Entry *operator->() const { return &entry; }
		};

		const_iterator() = default;
		Entry operator*() const;
		Arrow operator->() const { return Arrow{**this}; }
		const_iterator &operator++()
		{
			++m_pos;
			return *this;
		}
		const_iterator operator++(int)
		{
			const_iterator old = *this;
			++m_pos;
			return old;
		}
		bool operator==(const const_iterator &other) const { return m_pos == other.m_pos; }
		bool operator!=(const const_iterator &other) const { return m_pos != other.m_pos; }

	private:
		friend class XNodeAttrs;
		const_iterator(const XNodeAttrs *owner, uint32_t pos, uint32_t textPos)
		    : m_owner(owner), m_pos(pos), m_textPos(textPos)
		{
		}
		const XNodeAttrs *m_owner = nullptr;
		uint32_t m_pos = 0;
		// Where the inline text sits in iteration order; past the end when absent.
		uint32_t m_textPos = UINT32_MAX;
	};
	using iterator = const_iterator;

	XNodeAttrs() = default;
	XNodeAttrs(const XNodeAttrs &) = delete;
	XNodeAttrs &operator=(const XNodeAttrs &) = delete;
	~XNodeAttrs()
	{
		if (m_slots != nullptr)
			FreeSlots();
	}

	const_iterator begin() const { return const_iterator(this, 0, TextPos()); }
	const_iterator end() const { return const_iterator(this, static_cast<uint32_t>(size()), TextPos()); }
	// The first attribute whose name is not less than `name`.
	const_iterator lower_bound(std::string_view name) const;
	const_iterator find(std::string_view name) const;
	size_t size() const { return m_size + (m_hasText ? 1 : 0); }
	bool empty() const { return size() == 0; }

	XNodeValue *Get(std::string_view name) const;
	// The existing value object, or a new empty text value.
	XNodeValue *Append(std::string_view name);
	// Stores `value` (owned from here on). When the name exists: with
	// `overwrite` the old value is deleted, otherwise `value` is.
	XNodeValue *AppendValue(std::string_view name, XNodeValue *value, bool overwrite);
	bool Remove(std::string_view name);
	// Sets the text attribute from `text`, in place when it is a text value.
	void SetText(std::string_view text);
	void Clear();

private:
	struct Slot
	{
		std::string name;
		XNodeValue *value;
	};

	static bool IsTextName(std::string_view name);
	uint32_t LowerBoundSlot(std::string_view name) const;
	uint32_t TextPos() const;
	Slot &InsertSlot(uint32_t at, std::string_view name, XNodeValue *value);
	void EraseSlot(uint32_t at);
	void Grow();
	void FreeSlots();

	Slot *m_slots = nullptr;
	uint32_t m_size = 0;
	uint32_t m_capacity : 31 = 0;
	// The text attribute is held in m_text (never in a slot while this is set).
	uint32_t m_hasText : 1 = 0;
	mutable XNodeStringValue m_text;
};
