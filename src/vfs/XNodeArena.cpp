#include "XNodeArena.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace
{
	constexpr size_t BLOCK_BYTES = 64 * 1024;
	// A block's count starts this high so that frees while the arena still
	// cuts from it can never bring it to zero; the arena takes the bias off
	// when it lets go.
	constexpr uint32_t OWNER_BIAS = 1u << 30;

	// Every object is preceded by the block it came from, or null for the heap.
	constexpr size_t HEADER = sizeof(void *);
	// Heap objects keep the heap's alignment.
	constexpr size_t HEAP_HEADER = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
	constexpr size_t ALIGN = alignof(std::max_align_t);
} // namespace

struct XNodeArena::Block
{
	std::atomic<uint32_t> live{OWNER_BIAS};

	void Release(uint32_t count)
	{
		if (live.fetch_sub(count, std::memory_order_acq_rel) == count)
			::operator delete(this);
	}
};

XNodeArena::~XNodeArena()
{
	ReleaseBlock();
}

void XNodeArena::ReleaseBlock()
{
	if (m_block == nullptr)
		return;
	m_block->Release(OWNER_BIAS - static_cast<uint32_t>(m_cut));
	m_block = nullptr;
	m_next = m_end = nullptr;
	m_cut = 0;
}

void *XNodeArena::Cut(size_t size)
{
	const size_t needed = (HEADER + size + ALIGN - 1) & ~(ALIGN - 1);
	// Large objects are not worth a block's room.
	if (needed > BLOCK_BYTES / 16)
		return Allocate(size);
	if (m_block == nullptr || static_cast<size_t>(m_end - m_next) < needed)
	{
		ReleaseBlock();
		void *memory = ::operator new(BLOCK_BYTES);
		m_block = new (memory) Block;
		m_next = static_cast<char *>(memory) + sizeof(Block);
		m_end = static_cast<char *>(memory) + BLOCK_BYTES;
		// Each header sits right before an aligned address.
		const auto misalign = reinterpret_cast<uintptr_t>(m_next + HEADER) % ALIGN;
		if (misalign != 0)
			m_next += ALIGN - misalign;
	}
	char *header = m_next;
	m_next += needed;
	++m_cut;
	*reinterpret_cast<Block **>(header) = m_block;
	return header + HEADER;
}

void *XNodeArena::Allocate(size_t size)
{
	char *memory = static_cast<char *>(::operator new(HEAP_HEADER + size));
	*reinterpret_cast<Block **>(memory + HEAP_HEADER - HEADER) = nullptr;
	return memory + HEAP_HEADER;
}

void XNodeArena::Free(void *object)
{
	if (object == nullptr)
		return;
	char *at = static_cast<char *>(object);
	Block *block = *reinterpret_cast<Block **>(at - HEADER);
	if (block == nullptr)
		::operator delete(at - HEAP_HEADER);
	else
		block->Release(1);
}
