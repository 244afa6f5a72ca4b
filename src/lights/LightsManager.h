#pragma once
// Cabinet and pad lights.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

#include "EnumHelper.h"

enum LightsMode
{
	LIGHTSMODE_ATTRACT,
	LIGHTSMODE_JOINING,
	LIGHTSMODE_MENU_START_ONLY,
	LIGHTSMODE_MENU_START_AND_DIRECTIONS,
	LIGHTSMODE_DEMONSTRATION,
	LIGHTSMODE_GAMEPLAY,
	LIGHTSMODE_STAGE,
	LIGHTSMODE_ALL_CLEARED,
	LIGHTSMODE_TEST_AUTO_CYCLE,
	LIGHTSMODE_TEST_MANUAL_CYCLE,
	NUM_LightsMode,
	LightsMode_Invalid
};
const std::string &LightsModeToString(LightsMode lm);
LightsMode StringToLightsMode(const std::string &s);
LuaDeclareType(LightsMode);

// The cabinet lights.
enum CabinetLight
{
	LIGHT_MARQUEE_UP_LEFT,
	LIGHT_MARQUEE_UP_RIGHT,
	LIGHT_MARQUEE_LR_LEFT,
	LIGHT_MARQUEE_LR_RIGHT,
	LIGHT_BASS_LEFT,
	LIGHT_BASS_RIGHT,
	NUM_CabinetLight,
	CabinetLight_Invalid = NUM_CabinetLight + 1
};
// "MarqueeUpLeft", "MarqueeUpRight", "MarqueeLrLeft", "MarqueeLrRight",
// "BassLeft", "BassRight" (any case); CabinetLight_Invalid for anything else.
CabinetLight StringToCabinetLight(const std::string &s);

class LightsManager
{
public:
	LightsManager();
	virtual ~LightsManager();
	LightsManager(const LightsManager &) = delete;
	LightsManager &operator=(const LightsManager &) = delete;
	void TurnOffAll();
	void SetLightsMode(LightsMode lm);
	void Update(float fDeltaTime);

	// Coin-counter pulses still to show.
	int m_iQueuedCoinCounterPulses = 0;
};

// Null until the main routine creates it.
extern LightsManager *LIGHTSMAN;
