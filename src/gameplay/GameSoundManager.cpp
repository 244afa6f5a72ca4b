#include "GameSoundManager.h"

#include "ManagerCallLog.h"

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
