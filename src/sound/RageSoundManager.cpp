#include "RageSoundManager.h"

#include "ManagerCallLog.h"

RageSoundManager *SOUNDMAN = nullptr;

RageSoundManager::RageSoundManager()
{
	ManagerCallLog::Record("new RageSoundManager");
}

RageSoundManager::~RageSoundManager()
{
	ManagerCallLog::Record("delete RageSoundManager");
}

void RageSoundManager::Init()
{
	ManagerCallLog::Record("RageSoundManager::Init");
}

void RageSoundManager::SetMixVolume()
{
	ManagerCallLog::Record("RageSoundManager::SetMixVolume");
}

void RageSoundManager::StopDriver()
{
	ManagerCallLog::Record("RageSoundManager::StopDriver");
}

void RageSoundManager::Update()
{
	ManagerCallLog::Record("RageSoundManager::Update");
}
