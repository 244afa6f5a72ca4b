#pragma once
// The input filter: debounced, queued device input.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

#include "DeviceInput.h"

class InputFilter
{
public:
	InputFilter();
	virtual ~InputFilter();
	InputFilter(const InputFilter &) = delete;
	InputFilter &operator=(const InputFilter &) = delete;
	void Update(float fDeltaTime);
	void ResetAllDevices();
	// Key repeat: repeats per second, the delay before repeating starts, and
	// back to 8 per second after 0.375 s.
	void SetRepeatRate(float fRepeatsPerSecond);
	void SetRepeatDelay(float fSeconds);
	void ResetRepeatRate();
	// A raw button change, as a driver reports it.
	void ButtonPressed(const DeviceInput &di);
};

// Null until the main routine creates it.
extern InputFilter *INPUTFILTER;
