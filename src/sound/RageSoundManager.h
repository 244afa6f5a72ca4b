#pragma once
// The sound manager: the sound driver and the mixing volume.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class RageSoundManager
{
public:
	RageSoundManager();
	virtual ~RageSoundManager();
	RageSoundManager(const RageSoundManager &) = delete;
	RageSoundManager &operator=(const RageSoundManager &) = delete;
	void Init();
	void SetMixVolume();
	void StopDriver();
	void Update();
};

// Null until the main routine creates it.
extern RageSoundManager *SOUNDMAN;
