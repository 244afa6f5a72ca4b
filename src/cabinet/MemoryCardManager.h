#pragma once
// Memory cards.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

#include "PlayerNumber.h"

class MemoryCardManager
{
public:
	MemoryCardManager();
	virtual ~MemoryCardManager();
	MemoryCardManager(const MemoryCardManager &) = delete;
	MemoryCardManager &operator=(const MemoryCardManager &) = delete;
	void Update();
	// Mounts the player's card, waiting up to the seconds given; false when it does not mount.
	bool MountCard(PlayerNumber pn, int iTimeoutSeconds);
	void UnmountCard(PlayerNumber pn, int iTimeoutSeconds);
};

// Null until the main routine creates it.
extern MemoryCardManager *MEMCARDMAN;
