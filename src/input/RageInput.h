#pragma once
// The input drivers.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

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
};

// Null until the main routine creates it.
extern RageInput *INPUTMAN;
