#pragma once
// The base of every screen: an actor frame that the screen manager shows and
// sends input and screen messages to. Its actor name is its screen name, which
// is also its metric group in the theme.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ActorFrame.h"
#include "EnumHelper.h"
#include "LuaReference.h"
#include "MappedInput.h"
#include "ScreenMessage.h"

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
	~Screen() override;

	// Reads the screen's metrics; prepares, groups and persists the screens its
	// metrics name.
	virtual void Init();
	virtual void BeginScreen();
	virtual void EndScreen();
	// Advances the frame and delivers the queued messages that are due.
	void Update(float fDeltaTime) override;
	// Routes menu buttons to the Menu* handlers; true when the input was used.
	virtual bool Input(const MappedInput &input);
	virtual void HandleScreenMessage(const ScreenMessage &sm);
	virtual ScreenType GetScreenType() const;

	virtual bool MenuLeft(const MappedInput &) { return false; }
	virtual bool MenuRight(const MappedInput &) { return false; }
	virtual bool MenuUp(const MappedInput &) { return false; }
	virtual bool MenuDown(const MappedInput &) { return false; }
	virtual bool MenuStart(const MappedInput &) { return false; }
	virtual bool MenuSelect(const MappedInput &) { return false; }
	virtual bool MenuRestart(const MappedInput &) { return false; }
	virtual bool MenuBack(const MappedInput &) { return false; }
	virtual bool MenuCoin(const MappedInput &) { return false; }

	// Queues the message for delivery after the delay (seconds, at least 0).
	void PostScreenMessage(const ScreenMessage &sm, float fDelay);
	void DropQueuedMessages() { m_QueuedMessages.clear(); }

	std::string GetNextScreenName() const;
	void SetNextScreenName(const std::string &sName) { m_sNextScreen = sName; }
	std::string GetPrevScreenName() const;
	void SetPrevScreenName(const std::string &sName) { m_sPrevScreen = sName; }

	bool AllowOperatorMenuButton() const { return m_bAllowOperatorMenuButton; }
	const ScreenMessage &GetPopMessage() const { return m_smPopMessage; }
	bool IsRunning() const { return m_bRunning; }

	// The theme's Lua input callbacks: called in turn until one returns true.
	void AddInputCallback(const LuaReference &callback);
	void RemoveInputCallback(const LuaReference &callback);
	bool RunInputCallbacks(const MappedInput &input);
	void SetInputLock(float fSeconds) { m_fLockInputSecs = fSeconds; }

	void PushSelf(lua_State *L) override;

private:
	struct QueuedScreenMessage
	{
		ScreenMessage sm;
		float fDelay;
	};
	void DeliverDueMessages();
	std::string GetMetricText(const std::string &sName) const;

	std::vector<QueuedScreenMessage> m_QueuedMessages;
	bool m_bAllowOperatorMenuButton = true;
	bool m_bHandleBackButton = true;
	std::string m_sNextScreen;
	std::string m_sPrevScreen;
	ScreenMessage m_smPopMessage;
	float m_fLockInputSecs = 0;
	bool m_bRunning = false;
	std::vector<LuaReference *> m_InputCallbacks;
	LuaReference m_RemoteMenuReader;
	uint64_t m_iGeneration = 0;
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
