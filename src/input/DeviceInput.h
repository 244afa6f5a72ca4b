#pragma once
// One change of one raw input. Least form: the fields the input road reads.

#include "RageTimer.h"

enum InputDevice
{
	DEVICE_KEYBOARD = 0,
	DEVICE_JOY1,
	NUM_JOYSTICKS = 32,
	DEVICE_NONE = 40
};

// A button, key or axis half of a device; -1 for none.
using DeviceButton = int;

struct DeviceInput
{
	InputDevice device = DEVICE_NONE;
	DeviceButton button = -1;
	float level = 0;
	RageTimer ts;
};
