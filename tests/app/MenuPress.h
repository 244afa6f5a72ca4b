#pragma once
// A menu button press as the input mapper hands it to screens.

#include "MappedInput.h"

inline MappedInput MenuPress(int iMenuButton, PlayerNumber pn = PlayerNumber_Invalid,
	InputEventType type = IET_FIRST_PRESS)
{
	MappedInput input;
	input.MenuI = iMenuButton;
	input.type = type;
	input.pn = pn;
	return input;
}
