#pragma once
// The base of menu screens. Least form: the class names, the Lua methods and
// the "Off" that also turns off the shared background.

#include "Screen.h"

class ScreenWithMenuElements : public Screen
{
public:
	void Cancel(const ScreenMessage &smSendWhenDone);
	bool IsTransitioning() const { return m_bTransitioning; }
	bool IsTransitioningOut() const { return m_bTransitioningOut; }
	void StartTransitioningScreen(const ScreenMessage &smSendWhenDone);
	void SetAllowLateJoin(bool b) { m_bAllowLateJoin = b; }
	void ResetTimer() {}
	// Plays the screen's "Off" and sends the shared background its "Off".
	void PlayOffCommand();
	void PushSelf(lua_State *L) override;

private:
	bool m_bTransitioning = false;
	bool m_bTransitioningOut = false;
	bool m_bAllowLateJoin = false;
};

class ScreenWithMenuElementsSimple : public ScreenWithMenuElements
{
public:
	bool MenuStart(const MappedInput &input) override;
	bool MenuBack(const MappedInput &input) override;
	void PushSelf(lua_State *L) override;
};
