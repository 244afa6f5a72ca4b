#pragma once
// One input event as the global inputs and the screens receive it.

#include <vector>

#include "DeviceInput.h"
#include "GameInput.h"
#include "PlayerNumber.h"

enum InputEventType
{
	IET_FIRST_PRESS,
	IET_REPEAT,
	IET_RELEASE
};

enum GameButtonType
{
	GAME_BUTTON_MENULEFT,
	GAME_BUTTON_MENURIGHT,
	GAME_BUTTON_MENUUP,
	GAME_BUTTON_MENUDOWN,
	GAME_BUTTON_START,
	GAME_BUTTON_SELECT,
	GAME_BUTTON_BACK,
	GAME_BUTTON_RESTART,
	GAME_BUTTON_COIN,
	GAME_BUTTON_OPERATOR,
	GAME_BUTTON_EFFECT_UP,
	GAME_BUTTON_EFFECT_DOWN,
	GameButtonType_None = 32
};

constexpr int NUM_MultiPlayer = 32;

struct MappedInput
{
	DeviceInput DeviceI;
	GameInput GameI;
	InputEventType type = IET_FIRST_PRESS;
	int MenuI = GameButtonType_None;
	PlayerNumber pn = PlayerNumber_Invalid;
	int mp = NUM_MultiPlayer;
	std::vector<DeviceInput> InputList;
};
