#pragma once
// The players of a machine.

#include <string>

#include "EnumHelper.h"

enum PlayerNumber
{
	PLAYER_1,
	PLAYER_2,
	NUM_PlayerNumber,
	PlayerNumber_Invalid
};

const std::string &PlayerNumberToString(PlayerNumber pn);
// Any case; PlayerNumber_Invalid when no name matches.
PlayerNumber StringToPlayerNumber(const std::string &s);
LuaDeclareType(PlayerNumber);
