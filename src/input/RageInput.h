#pragma once
// The input drivers.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

#include "DeviceInput.h"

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
	// The character the input types (with the current modifiers when asked); 0 for none.
	virtual wchar_t CharacterOfInput(const DeviceInput &di, bool bUseCurrentKeyModifiers);
};

// Null until the main routine creates it.
extern RageInput *INPUTMAN;
