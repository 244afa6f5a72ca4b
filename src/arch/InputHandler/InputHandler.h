#pragma once
// The base of every input driver.
// Least form: the device list a driver reports and the character a key
// types; the drivers themselves come later.

#include <string>
#include <vector>

#include "DeviceInput.h"

// One device a driver reports: the device and its name as the driver knows it.
struct InputDeviceInfo
{
	InputDevice id = DEVICE_NONE;
	std::string sDesc;
};

class InputHandler
{
public:
	InputHandler() = default;
	virtual ~InputHandler() = default;
	InputHandler(const InputHandler &) = delete;
	InputHandler &operator=(const InputHandler &) = delete;

	// Appends one entry per device this driver reads.
	virtual void ListDevices(std::vector<InputDeviceInfo> &out) = 0;
	// The character the button types, 0 for none. With the modifiers applied,
	// a held shift (and no held ctrl) gives the shifted character of a US
	// keyboard; the held keys come from the input filter.
	virtual wchar_t ButtonToChar(DeviceButton button, bool bUseCurrentKeyModifiers);
};
