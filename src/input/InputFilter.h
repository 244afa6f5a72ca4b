#pragma once
// The input filter: debounced, queued device input.
// Least form: raw button changes become queued first presses and releases
// (no key repeat yet), with the buttons held at each event; the calls the
// main routine makes are recorded in the manager call log.

#include <mutex>
#include <string>
#include <vector>

#include "DeviceInput.h"
#include "MappedInput.h"

// One queued event: the input, its type and the buttons held when it happened.
struct InputEvent
{
	DeviceInput di;
	InputEventType type = IET_FIRST_PRESS;
	std::vector<DeviceInput> held;
};

class InputFilter
{
public:
	InputFilter();
	virtual ~InputFilter();
	InputFilter(const InputFilter &) = delete;
	InputFilter &operator=(const InputFilter &) = delete;
	void Update(float fDeltaTime);
	// Releases every held button (queuing the releases).
	void ResetAllDevices();
	// Key repeat: repeats per second, the delay before repeating starts, and
	// back to 8 per second after 0.375 s.
	void SetRepeatRate(float fRepeatsPerSecond);
	void SetRepeatDelay(float fSeconds);
	void ResetRepeatRate();
	// A raw button change, as a driver reports it (any thread).
	void ButtonPressed(const DeviceInput &di);
	// Takes every queued event out, in order.
	void GetInputEvents(std::vector<InputEvent> &out);
	// Whether the button is down in the held list, or now when the list is null.
	bool IsBeingPressed(const DeviceInput &di, const std::vector<DeviceInput> *pHeld = nullptr) const;

private:
	mutable std::mutex m_Lock;
	std::vector<DeviceInput> m_Held;
	std::vector<InputEvent> m_Queue;
};

// Null until the main routine creates it.
extern InputFilter *INPUTFILTER;
