#include "XNodeArena.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace
{
	constexpr size_t BLOCK_BYTES = 64 * 1024;
	// Larger objects are not worth a block's room.
	constexpr size_t LARGEST_CUT = 1024;
	// A block's count starts this high so that frees during the scope can never
	// bring it to zero; the scope takes the bias off when it lets go.
	constexpr uint32_t OWNER_BIAS = 1u << 30;

	// Every object is preceded by the block it came from, or null for the heap.
	constexpr size_t HEADER = sizeof(void *);
	// Heap objects keep the heap's alignment.
	constexpr size_t HEAP_HEADER = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

	thread_local XNodeArena::Scope *t_scope = nullptr;
} // namespace

struct XNodeArena::Scope::Block
{
	std::atomic<uint32_t> live{OWNER_BIAS};

	void Release(uint32_t count)
	{
		if (live.fetch_sub(count, std::memory_order_acq_rel) == count)
			::operator delete(this);
	}
};

XNodeArena::Scope::Scope() : m_outer(t_scope)
{
	t_scope = this;
}

XNodeArena::Scope::~Scope()
{
	ReleaseBlock();
	t_scope = m_outer;
}

void XNodeArena::Scope::ReleaseBlock()
{
	if (m_block == nullptr)
		return;
	m_block->Release(OWNER_BIAS - static_cast<uint32_t>(m_cut));
	m_block = nullptr;
	m_next = m_end = nullptr;
	m_cut = 0;
}

void *XNodeArena::Scope::Cut(size_t bytes)
{
	const size_t needed = (HEADER + bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
	if (m_block == nullptr || static_cast<size_t>(m_end - m_next) < needed)
	{
		ReleaseBlock();
		void *memory = ::operator new(BLOCK_BYTES);
		m_block = new (memory) Block;
		m_next = static_cast<char *>(memory) + sizeof(Block);
		m_end = static_cast<char *>(memory) + BLOCK_BYTES;
		// The first object's header sits right before an aligned address.
		const auto misalign = reinterpret_cast<uintptr_t>(m_next + HEADER) % alignof(std::max_align_t);
		if (misalign != 0)
			m_next += alignof(std::max_align_t) - misalign;
	}
	char *header = m_next;
	m_next += needed;
	++m_cut;
	*reinterpret_cast<Block **>(header) = m_block;
	return header + HEADER;
}

void *XNodeArena::Allocate(size_t size)
{
	if (t_scope != nullptr && size <= LARGEST_CUT)
		return t_scope->Cut(size);
	char *memory = static_cast<char *>(::operator new(HEAP_HEADER + size));
	*reinterpret_cast<Scope::Block **>(memory + HEAP_HEADER - HEADER) = nullptr;
	return memory + HEAP_HEADER;
}

void XNodeArena::Free(void *object)
{
	if (object == nullptr)
		return;
	char *at = static_cast<char *>(object);
	Scope::Block *block = *reinterpret_cast<Scope::Block **>(at - HEADER);
	if (block == nullptr)
		::operator delete(at - HEAP_HEADER);
	else
		block->Release(1);
}
