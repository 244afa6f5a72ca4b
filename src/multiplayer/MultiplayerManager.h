#pragma once
// The multiplayer session.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class MultiplayerManager
{
public:
	MultiplayerManager();
	virtual ~MultiplayerManager();
	MultiplayerManager(const MultiplayerManager &) = delete;
	MultiplayerManager &operator=(const MultiplayerManager &) = delete;
	void Update(float fDeltaTime);
	void NetworkChanged();
};

// Null until the main routine creates it.
extern MultiplayerManager *MULTIPLAYER;
