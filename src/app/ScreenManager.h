#pragma once
// The screen manager (SCREENMAN, Lua global "SCREENMAN"): the stack of screens,
// the screen class registry, screens made ahead of use, the shared background,
// the overlay screens, input routing, system messages and the shared sounds.
//
// A change of base screen is never made at once: SetNewScreen records the name
// and the change happens at the end of the next Update.

#include <string>
#include <vector>

#include "MappedInput.h"
#include "PlayerNumber.h"
#include "RageSound.h"
#include "Screen.h"
#include "ScreenMessage.h"

struct lua_State;

// One entry of the stack or of the prepared list.
struct ScreenEntry
{
	Screen *pScreen = nullptr;
	bool bDeleteWhenPopped = true;
	bool bInputRedirected[NUM_PlayerNumber] = {false, false};
	ScreenMessage smOnPop = "SM_None";
};

// Screen-manager updates since start; tweens begun in an update are stamped with it.
extern unsigned g_ScreenUpdateCount;
// Raised once per screen-manager update; queued next-frame tweens wait on it.
extern int ScreenManagerFrameCounter;

class ScreenManager
{
public:
	ScreenManager();
	~ScreenManager();
	ScreenManager(const ScreenManager &) = delete;
	ScreenManager &operator=(const ScreenManager &) = delete;

	// ---- Class registry and loading ----
	static void RegisterScreenClass(const std::string &sClassName, CreateScreenFn pfn);
	static bool IsScreenClassRegistered(const std::string &sClassName);
	// The registered class, else its alias, else the name itself.
	static std::string ResolveScreenClass(const std::string &sClassName);
	bool IsScreenNameValid(const std::string &sScreenName) const;
	Screen *CreateScreenByName(const std::string &sScreenName);

	// ---- The stack ----
	void SetNewScreen(const std::string &sScreenName);
	const std::string &GetDelayedScreen() const { return m_sDelayedScreen; }
	void AddNewScreenToTop(const std::string &sScreenName, const ScreenMessage &smOnPop = "SM_None");
	void AddScreenUnderTop(const std::string &sScreenName);
	bool RemoveScreenUnderTop(int iDepth);
	void RequestPopTopScreen(const ScreenMessage &sm);
	ScreenMessage PopTopScreen(bool bSendLoseFocus);
	void PopAllScreens();
	void PushScreen(const ScreenEntry &entry);
	void PrepareScreen(const std::string &sScreenName);
	bool IsScreenPrepared(const std::string &sScreenName) const;
	void AddGroupedScreen(const std::string &sScreenName);
	void AddPersistedScreen(const std::string &sScreenName);
	void DeletePreparedScreens();
	Screen *GetTopScreen() const;
	Screen *GetScreen(int iIndex) const;
	int GetNumScreens() const;
	// The bottom screen's "Class" metric as the theme gives it (not resolved);
	// empty when the stack is empty or the metric is missing. Read again only
	// after the stack or the theme's metrics change.
	const std::string &GetBottomScreenClass() const;
	bool IsStackedAboveBase(const Screen *pScreen) const;
	bool AllowOperatorMenuButton() const;
	void PostMessageToTopScreen(const ScreenMessage &sm, float fDelay);
	void SendMessageToTopScreen(const ScreenMessage &sm);
	void ThemeChanged();
	void SendBackgroundOff();
	// The name of the shared background actor: the path it was made from.
	std::string GetCurrentBackgroundName() const;

	// ---- Frame cycle and display area ----
	void Update(float fDeltaTime);
	void Draw();
	void ZeroNextUpdate();
	bool UsesLetterboxedMenus(const std::string &sScreenName) const;
	bool NeedsDisplayAreaSwitch(const std::string &sScreenName) const;
	void ApplyDisplayAreaFor(const std::string &sScreenName);

	// ---- Overlays, input and messages ----
	void Input(const MappedInput &input);
	void ReloadOverlayScreens();
	void ReloadOverlayScreensAfterInput() { m_bReloadOverlaysAfterInput = true; }
	const std::vector<Screen *> &GetOverlayScreens() const;
	bool GetInputRedirected(PlayerNumber pn) const;
	void SetInputRedirected(PlayerNumber pn, bool bRedirected);
	void SystemMessage(const std::string &sText);
	void SystemMessageNoAnimate(const std::string &sText);
	void HideSystemMessage();
	void QueueSystemMessage(const std::string &sText);
	void RefreshCreditText();
	void PlayStartSound();
	void PlayCoinSound();
	void PlayCancelSound();
	void PlayInvalidSound();
	void PlayScreenshotSound();

	void PushSelf(lua_State *L);

private:
	ScreenEntry TakePreparedScreen(const std::string &sScreenName, bool &bFound);
	bool ActivatePreparedScreen(const std::string &sScreenName);
	bool SwitchToScreenBackground(const std::string &sScreenName);
	std::string GetBackgroundPath(const std::string &sScreenName) const;
	void LoadDelayedScreen();
	void WaitForGameSound();

	std::string m_sDelayedScreen;
	ScreenMessage m_PendingPopMessage;
	bool m_bZeroNextDelta = false;
	std::string m_sPendingSystemMessage;
	bool m_bReloadOverlaysAfterInput = false;
	RageSound m_soundStart;
	RageSound m_soundCoin;
	RageSound m_soundCancel;
	RageSound m_soundInvalid;
	RageSound m_soundScreenshot;
};

// Null until the main routine creates the screen manager.
extern ScreenManager *SCREENMAN;
