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

	// One music request; an empty file stops the music.
	struct PlayMusicParams
	{
		std::string sFile;
		bool bForceLoop = false;
		float fStartSecond = 0;
		float fLengthSeconds = -1;
		float fFadeInLengthSeconds = 0;
		float fFadeOutLengthSeconds = 0;
		bool bAlignBeat = true;
		bool bApplyMusicRate = false;
	};
	// Starts the first request's music, keeping the second as the fallback.
	void PlayMusicWithFallback(const PlayMusicParams &params, const PlayMusicParams &fallback);
	void PlayMusic(const std::string &sFile);
	void QueueAnnouncerCue(const std::string &sCue);
};

// Null until the main routine creates it.
extern GameSoundManager *SOUND;
