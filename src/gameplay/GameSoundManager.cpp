#include "GameSoundManager.h"

#include "ManagerCallLog.h"
#include "RageUtil.h"

GameSoundManager *SOUND = nullptr;

GameSoundManager::GameSoundManager()
{
	ManagerCallLog::Record("new GameSoundManager");
}

GameSoundManager::~GameSoundManager()
{
	ManagerCallLog::Record("delete GameSoundManager");
}

void GameSoundManager::Update(float fDeltaTime)
{
	ManagerCallLog::Record("GameSoundManager::Update");
}

void GameSoundManager::Flush()
{
	ManagerCallLog::Record("GameSoundManager::Flush");
}

void GameSoundManager::PlayMusicWithFallback(const PlayMusicParams &params, const PlayMusicParams &fallback)
{
	ManagerCallLog::Record(FormatString("GameSoundManager::PlayMusic \"%s\" start %g align %d; fallback \"%s\" align %d",
		params.sFile.c_str(), params.fStartSecond, params.bAlignBeat ? 1 : 0, fallback.sFile.c_str(),
		fallback.bAlignBeat ? 1 : 0));
}

void GameSoundManager::PlayMusic(const std::string &sFile)
{
	PlayMusicParams params;
	params.sFile = sFile;
	PlayMusicWithFallback(params, PlayMusicParams());
}

void GameSoundManager::QueueAnnouncerCue(const std::string &sCue)
{
	ManagerCallLog::Record("GameSoundManager::QueueAnnouncerCue " + sCue);
}
