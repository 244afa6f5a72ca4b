#pragma once
// The base of every screen: an actor frame that the screen manager shows and
// sends input and screen messages to. Its actor name is its screen name, which
// is also its metric group in the theme.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ActorFrame.h"
#include "CodeSet.h"
#include "EnumHelper.h"
#include "LightsManager.h"
#include "LuaReference.h"
#include "MappedInput.h"
#include "ScreenMessage.h"

struct TouchGesture;

enum ScreenType
{
	Attract,
	GameMenu,
	Gameplay,
	SystemMenu,
	NUM_ScreenType,
	ScreenType_Invalid
};
const std::string &ScreenTypeToString(ScreenType st);
LuaDeclareType(ScreenType);

class Screen : public ActorFrame
{
public:
	Screen() = default;

	// Metric reads of the screen's group that keep the fallback when the
	// theme lacks the metric.
	bool MetricB(const std::string &sName, bool bFallback = false) const;
	float MetricF(const std::string &sName, float fFallback = 0) const;
	std::string MetricText(const std::string &sName) const;
	~Screen() override;

	// Reads the screen's metrics, codes and commands; prepares, groups and
	// persists the screens its metrics name.
	virtual void Init();
	virtual void BeginScreen();
	virtual void EndScreen();
	// Advances the frame and delivers the queued messages that are due.
	void Update(float fDeltaTime) override;
	// Codes, mouse messages, then the menu-button handlers; true when used.
	virtual bool Input(const MappedInput &input);
	virtual bool HandleTouchGesture(const TouchGesture &) { return false; }
	virtual bool UsesTouchFallback() const;
	virtual void HandleScreenMessage(const ScreenMessage &sm);
	virtual ScreenType GetScreenType() const;
	virtual bool AllowLateJoin() const { return false; }
	// Gates the theme's input callbacks.
	virtual bool AcceptsInput() const { return true; }

	virtual bool MenuUp(const MappedInput &) { return false; }
	virtual bool MenuDown(const MappedInput &) { return false; }
	virtual bool MenuLeft(const MappedInput &) { return false; }
	virtual bool MenuRight(const MappedInput &) { return false; }
	virtual bool MenuStart(const MappedInput &) { return false; }
	virtual bool MenuSelect(const MappedInput &) { return false; }
	virtual bool MenuRestart(const MappedInput &) { return false; }
	virtual bool MenuBack(const MappedInput &) { return false; }
	virtual bool MenuCoin(const MappedInput &) { return false; }

	// Queues the message for delivery after the delay (seconds, at least 0).
	void PostScreenMessage(const ScreenMessage &sm, float fDelay);
	void DropQueuedMessages() { m_QueuedMessages.clear(); }
	void DropQueuedMessagesNamed(const ScreenMessage &sm);

	std::string GetNextScreenName() const;
	void SetNextScreenName(const std::string &sName) { m_sNextScreen = sName; }
	std::string GetPrevScreenName() const;
	void SetPrevScreenName(const std::string &sName) { m_sPrevScreen = sName; }

	// Handles "Begin" now so that the next BeginScreen does not play it again.
	void PlayBeginCommand();
	// A menu button pressed on the remote operator menu.
	bool DispatchRemoteMenuButton(const MappedInput &input);

	bool AllowOperatorMenuButton() const;
	const ScreenMessage &GetPopMessage() const { return m_smPopMessage; }
	void SetPopMessage(const ScreenMessage &sm) { m_smPopMessage = sm; }
	bool IsRunning() const { return m_bRunning; }
	float GetInputLock() const { return m_fLockInputSecs; }
	void SetInputLock(float fSeconds)
	{
		m_fLockInputSecs = fSeconds;
		m_bBeginLock = false;
	}
	uint64_t GetGeneration() const { return m_iGeneration; }

	// ---- The theme's input callbacks and remote-menu reader ----
	// The function at the Lua stack index, keyed by its identity.
	void AddInputCallback(lua_State *L, int iIndex);
	void RemoveInputCallback(lua_State *L, int iIndex);
	// Runs the callbacks in identity order until one returns true.
	bool PassInputToLua(const MappedInput &input);
	// The screen manager's name for PassInputToLua.
	bool RunInputCallbacks(const MappedInput &input) { return PassInputToLua(input); }
	void SetRemoteMenuReader(lua_State *L, int iIndex);
	// The reader's text, at most 16384 bytes; "" when unset or on failure.
	std::string GetRemoteMenuSnapshot();

	void PushSelf(lua_State *L) override;

protected:
	// True from BeginScreen to EndScreen.
	bool m_bRunning = false;
	ScreenMessage m_smPopMessage = SM_None;

private:
	struct QueuedScreenMessage
	{
		ScreenMessage sm;
		float fDelay;
	};
	void DeliverDueMessages();
	// Every metric "Screen<X>Command" of the group becomes the command X.
	void LoadScreenCommands();
	void RunScreenOnCommand();
	std::string GetMetricText(const std::string &sName) const;
	void PushInputEventTable(lua_State *L, const MappedInput &input) const;

	std::vector<QueuedScreenMessage> m_QueuedMessages;
	CodeSet m_Codes;
	// The screen's metrics, read in Init; a metric the theme lacks keeps
	// the value here.
	bool ALLOW_OPERATOR_MENU_BUTTON = true;
	bool HANDLE_BACK_BUTTON = true;
	bool TOUCH_FALLBACK = false;
	bool SHOW_TOUCH_MENU_BUTTONS = false;
	bool TOUCH_BACK_BUTTON = false;
	float REPEAT_RATE = -1;
	float REPEAT_DELAY = -1;
	LightsMode LIGHTS_MODE = LightsMode_Invalid;
	std::string m_sNextScreen;
	std::string m_sPrevScreen;
	float m_fLockInputSecs = 0;
	// The lock is BeginScreen's own, lifted by the next update.
	bool m_bBeginLock = false;
	bool m_bBeginAlreadyPlayed = false;
	std::map<const void *, LuaReference> m_InputCallbacks;
	LuaReference m_RemoteMenuReader;
	uint64_t m_iGeneration = 0;
	std::vector<const void *> m_PendingCallbackRemovals;
	bool m_bInCallbacks = false;
};

// The creation function of a screen class: makes, names and initialises a screen.
using CreateScreenFn = Screen *(*)(const std::string &sScreenName);

// Makes a screen of class T under the Lua thread variable "LoadingScreen".
template <class T>
Screen *CreateScreen(const std::string &sScreenName);

// Registers T's creation function under the class name from a static initialiser.
#define REGISTER_SCREEN_CLASS(className)                                              \
	namespace                                                                     \
	{                                                                             \
	struct RegisterScreenClass_##className                                        \
	{                                                                             \
		RegisterScreenClass_##className()                                     \
		{                                                                     \
			ScreenManager::RegisterScreenClass(#className, CreateScreen<className>); \
		}                                                                     \
	} g_RegisterScreenClass_##className;                                          \
	}

#include "LuaManager.h"

template <class T>
Screen *CreateScreen(const std::string &sScreenName)
{
	LuaThreadVariable var("LoadingScreen", sScreenName);
	Screen *pScreen = new T;
	pScreen->SetName(sScreenName);
	pScreen->Init();
	return pScreen;
}
