#pragma once
// Game sound: music playback and its start thread.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class GameSoundManager
{
public:
	GameSoundManager();
	virtual ~GameSoundManager();
	GameSoundManager(const GameSoundManager &) = delete;
	GameSoundManager &operator=(const GameSoundManager &) = delete;
	void Update(float fDeltaTime);
	void Flush();
};

// Null until the main routine creates it.
extern GameSoundManager *SOUND;
