#include "MultiplayerManager.h"

#include "ManagerCallLog.h"

MultiplayerManager *MULTIPLAYER = nullptr;

MultiplayerManager::MultiplayerManager()
{
	ManagerCallLog::Record("new MultiplayerManager");
}

MultiplayerManager::~MultiplayerManager()
{
	ManagerCallLog::Record("delete MultiplayerManager");
}

void MultiplayerManager::Update(float fDeltaTime)
{
	ManagerCallLog::Record("MultiplayerManager::Update");
}

void MultiplayerManager::NetworkChanged()
{
	ManagerCallLog::Record("MultiplayerManager::NetworkChanged");
}
