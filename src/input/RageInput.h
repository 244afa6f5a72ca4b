#pragma once
// The input drivers.
// Least form: what the main routine and the screen manager call (each call
// recorded in the manager call log), the device table and the characters
// keys type. Until the real drivers exist, one stand-in driver owns the
// keyboard.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceInput.h"

class InputHandler;

class RageInput
{
public:
	RageInput();
	virtual ~RageInput();
	RageInput(const RageInput &) = delete;
	RageInput &operator=(const RageInput &) = delete;
	void NotifyWindowChanged();
	bool DevicesChanged();
	void ReloadDrivers();
	// Takes the driver; each device it lists is owned by it from now on (a
	// later driver listing the same device takes it over).
	void AddHandler(InputHandler *pHandler);
	// The driver that owns the device, or null.
	InputHandler *GetHandlerForDevice(InputDevice device) const;
	// The character the input types, with the held modifier keys when asked;
	// 0 for none or when no driver owns the device.
	virtual wchar_t ButtonToChar(const DeviceInput &di, bool bUseCurrentKeyModifiers);

private:
	std::vector<std::unique_ptr<InputHandler>> m_pDrivers;
	std::map<InputDevice, InputHandler *> m_DeviceOwners;
};

// Null until the main routine creates it.
extern RageInput *INPUTMAN;
