#pragma once
// Cabinet and pad lights.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class LightsManager
{
public:
	LightsManager();
	virtual ~LightsManager();
	LightsManager(const LightsManager &) = delete;
	LightsManager &operator=(const LightsManager &) = delete;
	void TurnOffAll();
	void Update(float fDeltaTime);

	// Coin-counter pulses still to show.
	int m_iQueuedCoinCounterPulses = 0;
};

// Null until the main routine creates it.
extern LightsManager *LIGHTSMAN;
