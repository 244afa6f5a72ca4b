#include <gtest/gtest.h>
#include <malloc.h>

#include <thread>
#include <vector>

#include "XNode.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header declaring it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
	// Heap bytes in use: glibc's main arena (this thread's), or the
	// sanitizer's allocator, which replaces glibc's in that build.
	size_t HeapInUse()
	{
#if defined(__SANITIZE_ADDRESS__)
		return __sanitizer_get_current_allocated_bytes();
#else
		return mallinfo2().uordblks;
#endif
	}
} // namespace

// A block goes back to the heap when its last node is deleted, even after the
// arena is gone; one surviving node holds its own block only.
TEST(XNodeArena, BlocksReturnWhenTheirLastNodeDies)
{
	std::vector<XNode *> nodes;
	nodes.reserve(20000);
	const size_t before = HeapInUse();
	{
		XNodeArena arena;
		for (int i = 0; i < 20000; ++i)
			nodes.push_back(XNode::New(arena));
	}
	EXPECT_GT(HeapInUse() - before, 20000 * sizeof(XNode));
	XNode *survivor = nodes[12345];
	for (XNode *node : nodes)
	{
		if (node != survivor)
			delete node;
	}
	EXPECT_LT(HeapInUse() - before, 96u * 1024);
	delete survivor;
	EXPECT_LT(HeapInUse() - before, 8u * 1024);
}

TEST(XNodeArena, NodesMayDieOnAnotherThread)
{
	std::vector<XNode *> nodes;
	std::thread maker([&nodes] {
		XNodeArena arena;
		for (int i = 0; i < 3000; ++i)
		{
			XNode *node = XNode::New(arena);
			node->SetName(i % 2 == 0 ? "even" : "odd");
			nodes.push_back(node);
		}
		// Some die while the arena still cuts from their block.
		delete nodes.back();
		nodes.pop_back();
	});
	maker.join();
	ASSERT_EQ(nodes.size(), 2999u);
	EXPECT_EQ(nodes[2500]->GetName(), "even");
	for (XNode *node : nodes)
		delete node;
	// A node made with new is an ordinary heap object, freed the same way.
	XNode *plain = new XNode("plain");
	plain->AppendChild("child");
	XNode::Delete(plain);
}
