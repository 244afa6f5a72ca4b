#pragma once
// Unlocks.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class UnlockManager
{
public:
	UnlockManager();
	virtual ~UnlockManager();
	UnlockManager(const UnlockManager &) = delete;
	UnlockManager &operator=(const UnlockManager &) = delete;
};

// Null until the main routine creates it.
extern UnlockManager *UNLOCKMAN;
