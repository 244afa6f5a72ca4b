#pragma once
// Where XNode objects live. Outside a reading scope a node is an ordinary heap
// object. While an XNodeArena::Scope is open on a thread, the nodes made on
// that thread are cut from large shared blocks instead: a document of a
// million elements then costs a few thousand heap calls, not millions. A
// block goes back to the heap when the last node cut from it is deleted, on
// whatever thread, so nodes may outlive the scope and move between trees.

#include <cstddef>

class XNodeArena
{
public:
	// Opened by a reader for the length of one document.
	class Scope
	{
	public:
		Scope();
		~Scope();
		Scope(const Scope &) = delete;
		Scope &operator=(const Scope &) = delete;

	private:
		friend class XNodeArena;
		struct Block;
		void *Cut(size_t bytes);
		void ReleaseBlock();

		Scope *m_outer;
		Block *m_block = nullptr;
		char *m_next = nullptr;
		char *m_end = nullptr;
		size_t m_cut = 0; // objects cut from m_block so far
	};

	static void *Allocate(size_t size);
	static void Free(void *object);
};
