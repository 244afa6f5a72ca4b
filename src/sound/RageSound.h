#pragma once
// A playable sound. Least form: it remembers the file it loaded and records
// each play in the manager call log; nothing is heard yet.

#include <string>

struct RageSoundPlayParams
{
	float fStartSecond = 0;
	float fLengthSeconds = -1;
	float fVolume = 1.0f;
	float fPitch = 1.0f;
	float fSpeed = 1.0f;
	int iStopMode = 3;
	// The sound's volume ignores the attract volume.
	bool bIsCriticalSound = false;
	bool bAccurateSync = false;
};

class RageSound
{
public:
	RageSound() = default;
	// False when the file does not exist; the error is logged.
	bool Load(const std::string &sPath, bool bPrecache, const RageSoundPlayParams *pParams = nullptr);
	void Play(bool bIsAction, const RageSoundPlayParams *pParams = nullptr);
	bool IsLoaded() const { return !m_sPath.empty(); }
	const std::string &GetLoadedFilePath() const { return m_sPath; }

private:
	std::string m_sPath;
};
