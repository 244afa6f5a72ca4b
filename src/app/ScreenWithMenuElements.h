#pragma once
// The base of menu screens: underlay, overlay, decorations, memory-card
// icons, the menu timer, the in, out and cancel transitions and the screen
// music, and the life of a menu screen from fading in to leaving.

#include <string>
#include <vector>

#include "AutoActor.h"
#include "PlayerNumber.h"
#include "Screen.h"
#include "Transition.h"

class MemoryCardDisplay;
class MenuTimer;

class ScreenWithMenuElements : public Screen
{
public:
	ScreenWithMenuElements() = default;
	~ScreenWithMenuElements() override;

	void Init() override;
	void BeginScreen() override;
	void HandleScreenMessage(const ScreenMessage &sm) override;
	bool AllowLateJoin() const override { return m_bShouldAllowLateJoin; }
	// Shut while any transition runs.
	bool AcceptsInput() const override { return !IsTransitioning(); }
	void PushSelf(lua_State *L) override;

	// Leaves toward the previous screen; the message comes when the
	// transition used ends.
	virtual void Cancel(const ScreenMessage &smSendWhenDone);
	virtual void PlayOnCommand();
	// Stops the timer and plays "Off" (the shared background too, unless stacked).
	virtual void PlayOffCommand();
	virtual void StartPlayingMusic();

	// Leaves the screen; the message comes when the out transition ends.
	void StartTransitioningScreen(const ScreenMessage &smSendWhenDone);
	bool IsTransitioning() const;
	bool IsTransitioningOut() const;
	void RestartMenuTimer();
	void ResetTimer() { RestartMenuTimer(); }
	void StopMenuTimer();
	void SetAllowLateJoin(bool b) { m_bShouldAllowLateJoin = b; }

	// The sound file a music element stands for ("" when none).
	static std::string ResolveMusicFile(const std::string &sPath);

	MenuTimer *GetMenuTimer() const { return m_MenuTimer; }
	Transition &GetInTransition() { return m_In; }
	Transition &GetOutTransition() { return m_Out; }
	Transition &GetCancelTransition() { return m_Cancel; }
	const std::vector<Actor *> &GetDecorations() const { return m_vDecorations; }
	const std::string &GetMusicPath() const { return m_sPathToMusic; }

private:
	void LoadElementChild(AutoActor &actor, const std::string &sElement, const std::string &sName, int iDrawOrder);
	void LoadTransition(Transition &transition, const std::string &sName, const std::string &sElement);

	bool m_bShouldAllowLateJoin = false;
	bool m_bForceTimer = false;
	AutoActor m_sprUnderlay;
	MemoryCardDisplay *m_MemoryCardDisplay[NUM_PlayerNumber] = {nullptr, nullptr};
	MenuTimer *m_MenuTimer = nullptr;
	AutoActor m_sprOverlay;
	std::vector<Actor *> m_vDecorations;
	Transition m_In;
	Transition m_Out;
	Transition m_Cancel;

	// Read in Init from the screen's group.
	bool PLAY_MUSIC = false;
	bool MUSIC_ALIGN_BEAT = false;
	float DELAY_MUSIC_SECONDS = 0;
	bool CANCEL_TRANSITIONS_OUT = false;
	float TIMER_SECONDS = -1;
	std::string TIMER_METRICS_GROUP;
	bool PRESS_START_ON_MENU_TIMER = false;

	std::string m_sPathToMusic;
};

// Start goes to the next screen, Back cancels to the previous one.
class ScreenWithMenuElementsSimple : public ScreenWithMenuElements
{
public:
	bool MenuStart(const MappedInput &input) override;
	bool MenuBack(const MappedInput &input) override;
	void PushSelf(lua_State *L) override;
};
