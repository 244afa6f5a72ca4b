#pragma once

// The message bus: named messages with a Lua parameter table, delivered
// synchronously on the broadcasting thread to every subscriber of the name.
//
// Lock order: a broadcast takes the Lua lock before the bus lock and holds
// both for the whole delivery, so a Lua-lock holder may broadcast and a
// handler may run Lua without the two locks ever being taken the other way.

#include <string>
#include <vector>

#include "LuaReference.h"
#include "PlayerNumber.h"

struct lua_State;

enum MessageKind
{
	Message_CurrentGameChanged,
	Message_CurrentStyleChanged,
	Message_PlayModeChanged,
	Message_CoinsChanged,
	Message_CurrentSongChanged,
	Message_CurrentStepsP1Changed,
	Message_CurrentStepsP2Changed,
	Message_CurrentCourseChanged,
	Message_CurrentTrailP1Changed,
	Message_CurrentTrailP2Changed,
	Message_GameplayLeadInChanged,
	Message_EditStepsTypeChanged,
	Message_EditCourseDifficultyChanged,
	Message_EditSourceStepsChanged,
	Message_EditSourceStepsTypeChanged,
	Message_PreferredStepsTypeChanged,
	Message_PreferredDifficultyP1Changed,
	Message_PreferredDifficultyP2Changed,
	Message_PreferredCourseDifficultyP1Changed,
	Message_PreferredCourseDifficultyP2Changed,
	Message_EditCourseEntryIndexChanged,
	Message_EditLocalProfileIDChanged,
	Message_GoalCompleteP1,
	Message_GoalCompleteP2,
	Message_NoteCrossed,
	Message_NoteWillCrossIn400Ms,
	Message_NoteWillCrossIn800Ms,
	Message_NoteWillCrossIn1200Ms,
	Message_CardRemovedP1,
	Message_CardRemovedP2,
	Message_BeatCrossed,
	Message_MenuUpP1,
	Message_MenuUpP2,
	Message_MenuDownP1,
	Message_MenuDownP2,
	Message_MenuLeftP1,
	Message_MenuLeftP2,
	Message_MenuRightP1,
	Message_MenuRightP2,
	Message_MenuStartP1,
	Message_MenuStartP2,
	Message_MenuSelectionChanged,
	Message_PlayerJoined,
	Message_PlayerUnjoined,
	Message_PlayerProfileSet,
	Message_AutosyncChanged,
	Message_PreferredSongGroupChanged,
	Message_PreferredCourseGroupChanged,
	Message_SortOrderChanged,
	Message_LessonTry1,
	Message_LessonTry2,
	Message_LessonTry3,
	Message_LessonCleared,
	Message_LessonFailed,
	Message_StorageDevicesChanged,
	Message_AutoJoyMappingApplied,
	Message_ScreenChanged,
	Message_SongModified,
	Message_ScoreMultiplierChangedP1,
	Message_ScoreMultiplierChangedP2,
	Message_StarPowerChangedP1,
	Message_StarPowerChangedP2,
	Message_CurrentComboChangedP1,
	Message_CurrentComboChangedP2,
	Message_StarMeterChangedP1,
	Message_StarMeterChangedP2,
	Message_LifeMeterChangedP1,
	Message_LifeMeterChangedP2,
	Message_UpdateScreenHeader,
	Message_LeftClick,
	Message_RightClick,
	Message_MiddleClick,
	Message_MouseWheelUp,
	Message_MouseWheelDown,
	NUM_MessageKind,
	MessageKind_Invalid
};
const std::string &MessageKindToString(MessageKind mk);

class Message
{
public:
	explicit Message(const std::string &sName);
	explicit Message(MessageKind mk);
	// The parameter table holds the given Lua value itself (nil stays nil).
	Message(const std::string &sName, const LuaReference &params);
	~Message();
	Message(const Message &) = delete;
	Message &operator=(const Message &) = delete;

	const std::string &GetName() const { return m_sName; }
	bool IsBroadcast() const { return m_bBroadcast; }
	void SetBroadcast(bool b) { m_bBroadcast = b; }
	bool IsFromLua() const { return m_bFromLua; }
	void SetFromLua(bool b) { m_bFromLua = b; }

	const LuaTable &GetParamTable() const { return *m_pParams; }
	void PushParamTable(lua_State *L) const { m_pParams->PushValue(L); }
	void SetParamTable(const LuaReference &params);
	void PushParam(lua_State *L, const std::string &sName) const;
	// parameters[sName] = the value on top of L, which is popped.
	void StoreParamFromStack(lua_State *L, const std::string &sName) const;

	// Typed setters: each borrows a Lua thread.
	void SetParam(const std::string &sName, bool bValue);
	void SetParam(const std::string &sName, int iValue);
	void SetParam(const std::string &sName, float fValue);
	void SetParam(const std::string &sName, double dValue);
	void SetParam(const std::string &sName, const std::string &sValue);
	void SetParam(const std::string &sName, const char *szValue) { SetParam(sName, std::string(szValue)); }
	void SetParam(const std::string &sName, const LuaReference &value);

	bool operator==(const std::string &s) const { return m_sName == s; }
	bool operator==(MessageKind mk) const { return m_sName == MessageKindToString(mk); }

private:
	std::string m_sName;
	LuaTable *m_pParams;
	bool m_bBroadcast = false;
	bool m_bFromLua = false;
};

class IMessageSubscriber
{
public:
	virtual ~IMessageSubscriber() = default;
	virtual void HandleMessage(const Message &msg) = 0;
};

// Records what it subscribed to, so copies subscribe alike and
// UnsubscribeAll leaves every name.  Subscribe to a given name once.
class MessageSubscriber : public IMessageSubscriber
{
public:
	MessageSubscriber() = default;
	MessageSubscriber(const MessageSubscriber &other);
	MessageSubscriber &operator=(const MessageSubscriber &other);

	void SubscribeToMessage(const std::string &sMessageName);
	void SubscribeToMessage(MessageKind mk);
	void UnsubscribeAll();

private:
	std::vector<std::string> m_vsSubscribedTo;
};

class MessageManager
{
public:
	// Publishes the Lua global "MESSAGEMAN".
	MessageManager();
	~MessageManager();
	MessageManager(const MessageManager &) = delete;
	MessageManager &operator=(const MessageManager &) = delete;

	// Subscribing works with or without the bus object.
	static void Subscribe(IMessageSubscriber *pSubscriber, const std::string &sMessage);
	static void Subscribe(IMessageSubscriber *pSubscriber, MessageKind mk);
	static void Unsubscribe(IMessageSubscriber *pSubscriber, const std::string &sMessage);
	static void Unsubscribe(IMessageSubscriber *pSubscriber, MessageKind mk);
	static bool IsSubscribedToMessage(IMessageSubscriber *pSubscriber, const std::string &sMessage);
	static bool IsSubscribedToMessage(IMessageSubscriber *pSubscriber, MessageKind mk);

	void Broadcast(Message &msg) const;
	void Broadcast(const std::string &sMessage) const;
	void Broadcast(MessageKind mk) const;
	// Sets the parameter "Player" to the player's Lua value.
	void BroadcastForPlayer(const std::string &sMessage, PlayerNumber pn) const;
	// True only while a message broadcast from Lua is being delivered.
	static bool BroadcastIsFromLua();

	void SetLogging(bool bLogging) { m_bLogging = bLogging; }
	bool GetLogging() const { return m_bLogging; }

	void PushSelf(lua_State *L);

private:
	bool m_bLogging = false;
};

extern MessageManager *MESSAGEMAN;
