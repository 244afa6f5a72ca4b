#pragma once
// A countdown shown on menu screens; at 0 it stops and posts "SM_MenuTimer"
// to the top screen. Least form: the count, its states and stealth; no
// digits or sounds yet.

#include <string>

#include "ActorFrame.h"

class MenuTimer : public ActorFrame
{
public:
	void Load(const std::string &sMetricsGroup) { m_sMetricsGroup = sMetricsGroup; }
	void Update(float fDeltaTime) override;

	void SetSeconds(float fSeconds) { m_fSecondsLeft = fSeconds; }
	float GetSeconds() const { return m_fSecondsLeft; }
	// Clears the stopped flag so the timer counts.
	void Start() { m_bPaused = false; }
	// 0 seconds when at least 1 is left, then stopped.
	void Stop();
	// Shows 99.99 and stays stopped.
	void Disable();
	// Stealth: no sound, digits hidden.
	void EnableStealth(bool bStealth) { m_bStealth = bStealth; }
	void SetStealth(bool bStealth) { EnableStealth(bStealth); }

	bool IsStopped() const { return m_bPaused; }
	bool IsStealthy() const { return m_bStealth; }
	const std::string &GetMetricsGroup() const { return m_sMetricsGroup; }

private:
	std::string m_sMetricsGroup;
	float m_fSecondsLeft = 99.99f;
	bool m_bPaused = true;
	bool m_bStealth = false;
};
