#include "LightsManager.h"

#include "ManagerCallLog.h"

static const char *LightsModeNames[] = {"Attract", "Joining", "MenuStartOnly", "MenuStartAndDirections",
	"Demonstration", "Gameplay", "Stage", "AllCleared", "TestAutoCycle", "TestManualCycle"};
XToString(LightsMode);
StringToX(LightsMode);
LuaXType(LightsMode);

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

void LightsManager::SetLightsMode(LightsMode lm)
{
	ManagerCallLog::Record("LightsManager::SetLightsMode " + LightsModeToString(lm));
}
