#include "LightsManager.h"

#include <strings.h>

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

CabinetLight StringToCabinetLight(const std::string &s)
{
	static const char *const names[NUM_CabinetLight] = {
		"MarqueeUpLeft", "MarqueeUpRight", "MarqueeLrLeft", "MarqueeLrRight", "BassLeft", "BassRight"};
	for (int i = 0; i < NUM_CabinetLight; ++i)
		if (strcasecmp(s.c_str(), names[i]) == 0)
			return static_cast<CabinetLight>(i);
	return CabinetLight_Invalid;
}
