#include "LightsManager.h"

#include "ManagerCallLog.h"

LightsManager *LIGHTSMAN = nullptr;

LightsManager::LightsManager()
{
	ManagerCallLog::Record("new LightsManager");
}

LightsManager::~LightsManager()
{
	ManagerCallLog::Record("delete LightsManager");
}

void LightsManager::TurnOffAll()
{
	ManagerCallLog::Record("LightsManager::TurnOffAll");
}

void LightsManager::Update(float fDeltaTime)
{
	ManagerCallLog::Record("LightsManager::Update");
}
