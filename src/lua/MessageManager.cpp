#include "MessageManager.h"

#include <map>
#include <set>

#include "lua.h"
#include "lauxlib.h"

#include "EnumHelper.h"
#include "LuaBinding.h"
#include "LuaHelpers.h"
#include "LuaManager.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageThreads.h"

MessageManager *MESSAGEMAN = nullptr;

static const char *MessageKindNames[] = {
	"CurrentGameChanged",
	"CurrentStyleChanged",
	"PlayModeChanged",
	"CoinsChanged",
	"CurrentSongChanged",
	"CurrentStepsP1Changed",
	"CurrentStepsP2Changed",
	"CurrentCourseChanged",
	"CurrentTrailP1Changed",
	"CurrentTrailP2Changed",
	"GameplayLeadInChanged",
	"EditStepsTypeChanged",
	"EditCourseDifficultyChanged",
	"EditSourceStepsChanged",
	"EditSourceStepsTypeChanged",
	"PreferredStepsTypeChanged",
	"PreferredDifficultyP1Changed",
	"PreferredDifficultyP2Changed",
	"PreferredCourseDifficultyP1Changed",
	"PreferredCourseDifficultyP2Changed",
	"EditCourseEntryIndexChanged",
	"EditLocalProfileIDChanged",
	"GoalCompleteP1",
	"GoalCompleteP2",
	"NoteCrossed",
	"NoteWillCrossIn400Ms",
	"NoteWillCrossIn800Ms",
	"NoteWillCrossIn1200Ms",
	"CardRemovedP1",
	"CardRemovedP2",
	"BeatCrossed",
	"MenuUpP1",
	"MenuUpP2",
	"MenuDownP1",
	"MenuDownP2",
	"MenuLeftP1",
	"MenuLeftP2",
	"MenuRightP1",
	"MenuRightP2",
	"MenuStartP1",
	"MenuStartP2",
	"MenuSelectionChanged",
	"PlayerJoined",
	"PlayerUnjoined",
	"PlayerProfileSet",
	"AutosyncChanged",
	"PreferredSongGroupChanged",
	"PreferredCourseGroupChanged",
	"SortOrderChanged",
	"LessonTry1",
	"LessonTry2",
	"LessonTry3",
	"LessonCleared",
	"LessonFailed",
	"StorageDevicesChanged",
	"AutoJoyMappingApplied",
	"ScreenChanged",
	"SongModified",
	"ScoreMultiplierChangedP1",
	"ScoreMultiplierChangedP2",
	"StarPowerChangedP1",
	"StarPowerChangedP2",
	"CurrentComboChangedP1",
	"CurrentComboChangedP2",
	"StarMeterChangedP1",
	"StarMeterChangedP2",
	"LifeMeterChangedP1",
	"LifeMeterChangedP2",
	"UpdateScreenHeader",
	"LeftClick",
	"RightClick",
	"MiddleClick",
	"MouseWheelUp",
	"MouseWheelDown",
};
static_assert(sizeof(MessageKindNames) / sizeof(MessageKindNames[0]) == NUM_MessageKind);

const std::string &MessageKindToString(MessageKind mk)
{
	static std::unique_ptr<std::string> asNames[NUM_MessageKind + 2];
	return EnumToString(mk, NUM_MessageKind, MessageKindNames, asNames);
}

namespace
{
using SubscriberSet = std::set<IMessageSubscriber *>;
using SubscriptionMap = std::map<std::string, SubscriberSet>;

// Created on first use: subscribers may be static objects.  Never destroyed.
SubscriptionMap &Subscriptions()
{
	static auto *pMap = new SubscriptionMap;
	return *pMap;
}
RageMutex &BusLock()
{
	static auto *pLock = new RageMutex("MessageManager");
	return *pLock;
}
bool g_bBroadcastIsFromLua = false;

// Borrows a Lua thread for the scope when Lua exists: the Lua lock is taken
// before the bus lock (see the header).
class ScopedLuaLock
{
public:
	ScopedLuaLock() : m_L(LUA != nullptr ? LUA->Get() : nullptr) {}
	~ScopedLuaLock()
	{
		if (m_L != nullptr && LUA != nullptr)
			LUA->Release(m_L);
	}
	ScopedLuaLock(const ScopedLuaLock &) = delete;
	ScopedLuaLock &operator=(const ScopedLuaLock &) = delete;

private:
	lua_State *m_L;
};

class FromLuaScope
{
public:
	explicit FromLuaScope(bool bFromLua) : m_bOld(g_bBroadcastIsFromLua) { g_bBroadcastIsFromLua = bFromLua; }
	~FromLuaScope() { g_bBroadcastIsFromLua = m_bOld; }
	FromLuaScope(const FromLuaScope &) = delete;
	FromLuaScope &operator=(const FromLuaScope &) = delete;

private:
	bool m_bOld;
};
} // namespace

Message::Message(const std::string &sName) : m_sName(sName), m_pParams(new LuaTable) {}

Message::Message(MessageKind mk) : Message(MessageKindToString(mk)) {}

Message::Message(const std::string &sName, const LuaReference &params) : Message(sName)
{
	SetParamTable(params);
}

Message::~Message() { delete m_pParams; }

void Message::SetParamTable(const LuaReference &params)
{
	static_cast<LuaReference &>(*m_pParams) = params;
}

void Message::PushParam(lua_State *L, const std::string &sName) const { m_pParams->PushField(L, sName); }

void Message::StoreParamFromStack(lua_State *L, const std::string &sName) const { m_pParams->StoreField(L, sName); }

namespace
{
template <typename F>
void StoreWithState(const Message &msg, const std::string &sName, F push)
{
	lua_State *L = LUA->Get();
	push(L);
	msg.StoreParamFromStack(L, sName);
	LUA->Release(L);
}
} // namespace

void Message::SetParam(const std::string &sName, bool bValue)
{
	StoreWithState(*this, sName, [&](lua_State *L) { LuaPushBool(L, bValue); });
}
void Message::SetParam(const std::string &sName, int iValue)
{
	StoreWithState(*this, sName, [&](lua_State *L) { LuaPushInt(L, iValue); });
}
void Message::SetParam(const std::string &sName, float fValue)
{
	StoreWithState(*this, sName, [&](lua_State *L) { LuaPushFloat(L, fValue); });
}
void Message::SetParam(const std::string &sName, double dValue)
{
	StoreWithState(*this, sName, [&](lua_State *L) { LuaPushDouble(L, dValue); });
}
void Message::SetParam(const std::string &sName, const std::string &sValue)
{
	StoreWithState(*this, sName, [&](lua_State *L) { LuaPushString(L, sValue); });
}
void Message::SetParam(const std::string &sName, const LuaReference &value)
{
	StoreWithState(*this, sName, [&](lua_State *L) { value.PushValue(L); });
}

MessageSubscriber::MessageSubscriber(const MessageSubscriber &other) : IMessageSubscriber()
{
	for (const std::string &sName : other.m_vsSubscribedTo)
		SubscribeToMessage(sName);
}

MessageSubscriber &MessageSubscriber::operator=(const MessageSubscriber &other)
{
	if (this == &other)
		return *this;
	UnsubscribeAll();
	for (const std::string &sName : other.m_vsSubscribedTo)
		SubscribeToMessage(sName);
	return *this;
}

void MessageSubscriber::SubscribeToMessage(const std::string &sMessageName)
{
	MessageManager::Subscribe(this, sMessageName);
	m_vsSubscribedTo.push_back(sMessageName);
}

void MessageSubscriber::SubscribeToMessage(MessageKind mk) { SubscribeToMessage(MessageKindToString(mk)); }

void MessageSubscriber::UnsubscribeAll()
{
	for (const std::string &sName : m_vsSubscribedTo)
		MessageManager::Unsubscribe(this, sName);
	m_vsSubscribedTo.clear();
}

MessageManager::MessageManager()
{
	MESSAGEMAN = this;
	lua_State *L = LUA->Get();
	PushSelf(L);
	lua_setglobal(L, "MESSAGEMAN");
	LUA->Release(L);
}

MessageManager::~MessageManager()
{
	if (LUA != nullptr)
		LUA->UnsetGlobal("MESSAGEMAN");
	if (MESSAGEMAN == this)
		MESSAGEMAN = nullptr;
}

void MessageManager::Subscribe(IMessageSubscriber *pSubscriber, const std::string &sMessage)
{
	LockMut(BusLock());
	Subscriptions()[sMessage].insert(pSubscriber);
}

void MessageManager::Subscribe(IMessageSubscriber *pSubscriber, MessageKind mk)
{
	Subscribe(pSubscriber, MessageKindToString(mk));
}

void MessageManager::Unsubscribe(IMessageSubscriber *pSubscriber, const std::string &sMessage)
{
	LockMut(BusLock());
	SubscriberSet &subs = Subscriptions()[sMessage];
	auto iter = subs.find(pSubscriber);
	ASSERT(iter != subs.end());
	subs.erase(iter);
}

void MessageManager::Unsubscribe(IMessageSubscriber *pSubscriber, MessageKind mk)
{
	Unsubscribe(pSubscriber, MessageKindToString(mk));
}

bool MessageManager::IsSubscribedToMessage(IMessageSubscriber *pSubscriber, const std::string &sMessage)
{
	const SubscriptionMap &map = Subscriptions();
	auto it = map.find(sMessage);
	return it != map.end() && it->second.count(pSubscriber) != 0;
}

bool MessageManager::IsSubscribedToMessage(IMessageSubscriber *pSubscriber, MessageKind mk)
{
	return IsSubscribedToMessage(pSubscriber, MessageKindToString(mk));
}

void MessageManager::Broadcast(Message &msg) const
{
	if (m_bLogging && LOG != nullptr)
		LOG->LogTrace("MESSAGEMAN:Broadcast: %s", msg.GetName().c_str());
	msg.SetBroadcast(true);

	ScopedLuaLock luaLock;
	LockMut(BusLock());
	SubscriptionMap &map = Subscriptions();
	auto it = map.find(msg.GetName());
	if (it == map.end())
		return;

	FromLuaScope fromLua(msg.IsFromLua());
	// Handlers may (un)subscribe: walk a copy and skip whoever left meanwhile.
	const std::vector<IMessageSubscriber *> vSubscribers(it->second.begin(), it->second.end());
	for (IMessageSubscriber *pSub : vSubscribers)
	{
		if (it->second.count(pSub) != 0)
			pSub->HandleMessage(msg);
	}
}

void MessageManager::Broadcast(const std::string &sMessage) const
{
	ASSERT(!sMessage.empty());
	Message msg(sMessage);
	Broadcast(msg);
}

void MessageManager::Broadcast(MessageKind mk) const { Broadcast(MessageKindToString(mk)); }

void MessageManager::BroadcastForPlayer(const std::string &sMessage, PlayerNumber pn) const
{
	Message msg(sMessage);
	lua_State *L = LUA->Get();
	Enum::Push(L, pn);
	msg.StoreParamFromStack(L, "Player");
	LUA->Release(L);
	Broadcast(msg);
}

bool MessageManager::BroadcastIsFromLua() { return g_bBroadcastIsFromLua; }

void MessageManager::PushSelf(lua_State *L) { LuaBinding::PushPointer(L, "MessageManager", this); }

class LunaMessageManager : public Luna<MessageManager>
{
public:
	static int Broadcast(MessageManager *p, lua_State *L)
	{
		if (!lua_isnoneornil(L, 2) && !lua_istable(L, 2))
			LuaTypeError(L, 2, "table or nil");
		std::string sName = luaL_checkstring(L, 1);
		LuaReference params;
		if (lua_isnone(L, 2))
			lua_pushnil(L);
		else
			lua_pushvalue(L, 2);
		params.TakeFromStack(L);
		Message msg(sName, params);
		msg.SetFromLua(true);
		p->Broadcast(msg);
		COMMON_RETURN_SELF;
	}
	static int BroadcastIsFromLua(MessageManager *, lua_State *L)
	{
		lua_pushboolean(L, MessageManager::BroadcastIsFromLua());
		return 1;
	}
	static int SetLogging(MessageManager *p, lua_State *L)
	{
		p->SetLogging(lua_gettop(L) > 0 && lua_toboolean(L, lua_gettop(L)) != 0);
		COMMON_RETURN_SELF;
	}

	LunaMessageManager() : Luna<MessageManager>("MessageManager")
	{
		ADD_METHOD(Broadcast);
		ADD_METHOD(BroadcastIsFromLua);
		ADD_METHOD(SetLogging);
	}
};

LUA_REGISTER_CLASS(MessageManager)
