#pragma once
// The input filter: debounced, queued device input.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class InputFilter
{
public:
	InputFilter();
	virtual ~InputFilter();
	InputFilter(const InputFilter &) = delete;
	InputFilter &operator=(const InputFilter &) = delete;
	void Update(float fDeltaTime);
	void ResetAllDevices();
};

// Null until the main routine creates it.
extern InputFilter *INPUTFILTER;
