#pragma once
// Where XNode objects live. A node made with `new` is an ordinary heap
// object. A reader that makes a whole document's nodes cuts them from large
// blocks of an XNodeArena instead: a document of a million elements then costs
// a few thousand heap calls, not millions. A block goes back to the heap when
// the last node cut from it is deleted, on whatever thread, so nodes may
// outlive the arena and move between trees; every node is freed with `delete`.

#include <cstddef>

class XNodeArena
{
public:
	XNodeArena() = default;
	~XNodeArena();
	XNodeArena(const XNodeArena &) = delete;
	XNodeArena &operator=(const XNodeArena &) = delete;

	// Room for one object of `size` bytes, to be freed through Free.
	void *Cut(size_t size);

	// Heap room for one object, to be freed through Free.
	static void *Allocate(size_t size);
	static void Free(void *object);

private:
	struct Block;
	void ReleaseBlock();

	Block *m_block = nullptr;
	char *m_next = nullptr;
	char *m_end = nullptr;
	size_t m_cut = 0; // objects cut from m_block so far
};
