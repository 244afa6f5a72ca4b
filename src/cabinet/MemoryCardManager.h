#pragma once
// Memory cards.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class MemoryCardManager
{
public:
	MemoryCardManager();
	virtual ~MemoryCardManager();
	MemoryCardManager(const MemoryCardManager &) = delete;
	MemoryCardManager &operator=(const MemoryCardManager &) = delete;
	void Update();
};

// Null until the main routine creates it.
extern MemoryCardManager *MEMCARDMAN;
