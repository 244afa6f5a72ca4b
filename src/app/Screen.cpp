#include "Screen.h"

#include <algorithm>

#include "lua.h"
#include "lauxlib.h"

#include "LuaBinding.h"
#include "LuaScript.h"
#include "MessageManager.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "ScreenManager.h"
#include "ThemeManager.h"

static const char *ScreenTypeNames[] = {"Attract", "GameMenu", "Gameplay", "SystemMenu"};
XToString(ScreenType);
LuaXType(ScreenType);

namespace
{
	uint64_t g_iBeginCount = 0;

	std::vector<std::string> SplitNames(const std::string &sList)
	{
		std::vector<std::string> out;
		size_t start = 0;
		while (start <= sList.size())
		{
			size_t comma = sList.find(',', start);
			if (comma == std::string::npos)
				comma = sList.size();
			std::string sPiece = sList.substr(start, comma - start);
			if (!sPiece.empty())
				out.push_back(sPiece);
			start = comma + 1;
		}
		return out;
	}
}

Screen::~Screen()
{
	for (LuaReference *pRef : m_InputCallbacks)
		delete pRef;
}

std::string Screen::GetMetricText(const std::string &sName) const
{
	if (THEME == nullptr || !THEME->HasMetric(GetName(), sName))
		return std::string();
	return THEME->GetMetric(GetName(), sName);
}

void Screen::Init()
{
	if (THEME != nullptr && THEME->HasMetric(GetName(), "AllowOperatorMenuButton"))
		m_bAllowOperatorMenuButton = THEME->GetMetricB(GetName(), "AllowOperatorMenuButton");
	if (THEME != nullptr && THEME->HasMetric(GetName(), "HandleBackButton"))
		m_bHandleBackButton = THEME->GetMetricB(GetName(), "HandleBackButton");
	m_smPopMessage = SM_None;
	m_bRunning = false;

	for (const std::string &sName : SplitNames(GetMetricText("PrepareScreens")))
	{
		if (SCREENMAN == nullptr || SCREENMAN->NeedsDisplayAreaSwitch(sName))
			continue;
		LOG->LogTrace("Screen \"%s\" preparing \"%s\"", GetName().c_str(), sName.c_str());
		SCREENMAN->PrepareScreen(sName);
	}
	if (SCREENMAN == nullptr)
		return;
	for (const std::string &sName : SplitNames(GetMetricText("GroupedScreens")))
		SCREENMAN->AddGroupedScreen(sName);
	for (const std::string &sName : SplitNames(GetMetricText("PersistScreens")))
		SCREENMAN->AddPersistedScreen(sName);
}

void Screen::BeginScreen()
{
	m_bRunning = true;
	m_sNextScreen.clear();
	m_iGeneration = ++g_iBeginCount;
	// The theme's callbacks stay shut until the screen's first update.
	m_fLockInputSecs = 0.0001f;
	HandleMessage(Message("Begin"));
}

void Screen::EndScreen()
{
	HandleMessage(Message("End"));
	m_bRunning = false;
	for (LuaReference *pRef : m_InputCallbacks)
		delete pRef;
	m_InputCallbacks.clear();
}

void Screen::Update(float fDeltaTime)
{
	ActorFrame::Update(fDeltaTime);
	m_fLockInputSecs = std::max(m_fLockInputSecs - fDeltaTime, 0.0f);

	std::stable_sort(m_QueuedMessages.begin(), m_QueuedMessages.end(),
		[](const QueuedScreenMessage &a, const QueuedScreenMessage &b) { return a.fDelay < b.fDelay; });
	if (m_QueuedMessages.empty())
		return;
	// A message whose time runs out waits at 0.0001 through this update and
	// is delivered in the next one.
	for (QueuedScreenMessage &q : m_QueuedMessages)
		q.fDelay = q.fDelay > 0.0001f ? std::max(q.fDelay - fDeltaTime, 0.0001f) : q.fDelay - fDeltaTime;
	DeliverDueMessages();
}

void Screen::DeliverDueMessages()
{
	size_t i = 0;
	while (i < m_QueuedMessages.size())
	{
		if (m_QueuedMessages[i].fDelay > 0)
		{
			++i;
			continue;
		}
		const ScreenMessage sm = m_QueuedMessages[i].sm;
		m_QueuedMessages.erase(m_QueuedMessages.begin() + static_cast<std::ptrdiff_t>(i));
		const size_t iSize = m_QueuedMessages.size();
		CHECKPOINT_M(FormatString("ScreenMessage(%s)", sm.c_str()));
		HandleScreenMessage(sm);
		// A handler that changed the queue leaves its front entry for the next update.
		if (m_QueuedMessages.size() != iSize)
			i = 1;
	}
}

void Screen::PostScreenMessage(const ScreenMessage &sm, float fDelay)
{
	ASSERT(fDelay >= 0.0);
	m_QueuedMessages.push_back({sm, fDelay});
}

bool Screen::Input(const MappedInput &input)
{
	if (input.type == IET_RELEASE)
		return false;
	switch (input.MenuI)
	{
	case GAME_BUTTON_MENULEFT: return MenuLeft(input);
	case GAME_BUTTON_MENURIGHT: return MenuRight(input);
	case GAME_BUTTON_MENUUP: return MenuUp(input);
	case GAME_BUTTON_MENUDOWN: return MenuDown(input);
	case GAME_BUTTON_START: return MenuStart(input);
	case GAME_BUTTON_SELECT: return MenuSelect(input);
	case GAME_BUTTON_BACK:
		return input.type == IET_FIRST_PRESS && m_bHandleBackButton ? MenuBack(input) : false;
	case GAME_BUTTON_RESTART: return MenuRestart(input);
	case GAME_BUTTON_COIN: return MenuCoin(input);
	default: return false;
	}
}

void Screen::HandleScreenMessage(const ScreenMessage &sm)
{
	if (sm != SM_GoToNextScreen && sm != SM_GoToPrevScreen)
		return;
	if (SCREENMAN != nullptr && SCREENMAN->IsStackedAboveBase(this))
	{
		SCREENMAN->RequestPopTopScreen(m_smPopMessage);
		return;
	}
	const std::string sNext = sm == SM_GoToNextScreen ? GetNextScreenName() : GetPrevScreenName();
	if (sNext.empty())
	{
		ReportScriptError("Error:  Tried to go to empty screen.", "LUA_ERROR");
		return;
	}
	if (SCREENMAN != nullptr)
		SCREENMAN->SetNewScreen(sNext);
}

ScreenType Screen::GetScreenType() const
{
	return m_bAllowOperatorMenuButton ? GameMenu : SystemMenu;
}

std::string Screen::GetNextScreenName() const
{
	return m_sNextScreen.empty() ? GetMetricText("NextScreen") : m_sNextScreen;
}

std::string Screen::GetPrevScreenName() const
{
	return m_sPrevScreen.empty() ? GetMetricText("PrevScreen") : m_sPrevScreen;
}

void Screen::AddInputCallback(const LuaReference &callback)
{
	m_InputCallbacks.push_back(new LuaReference(callback));
}

void Screen::RemoveInputCallback(const LuaReference &callback)
{
	lua_State *L = LUA->Get();
	callback.PushValue(L);
	for (auto it = m_InputCallbacks.begin(); it != m_InputCallbacks.end(); ++it)
	{
		(*it)->PushValue(L);
		const bool bSame = lua_rawequal(L, -1, -2) != 0;
		lua_pop(L, 1);
		if (bSame)
		{
			delete *it;
			m_InputCallbacks.erase(it);
			break;
		}
	}
	lua_pop(L, 1);
	LUA->Release(L);
}

bool Screen::RunInputCallbacks(const MappedInput &input)
{
	if (m_InputCallbacks.empty() || m_fLockInputSecs > 0)
		return false;
	static const char *TypeNames[] = {"InputEventType_FirstPress", "InputEventType_Repeat", "InputEventType_Release"};
	// Callbacks may remove themselves while they run.
	std::vector<LuaReference> callbacks;
	for (LuaReference *pRef : m_InputCallbacks)
		callbacks.push_back(*pRef);

	lua_State *L = LUA->Get();
	bool bHandled = false;
	for (const LuaReference &callback : callbacks)
	{
		callback.PushValue(L);
		lua_newtable(L);
		lua_pushstring(L, TypeNames[input.type]);
		lua_setfield(L, -2, "type");
		Enum::Push(L, input.pn);
		lua_setfield(L, -2, "PlayerNumber");
		lua_pushinteger(L, input.MenuI);
		lua_setfield(L, -2, "MenuButton");
		lua_pushinteger(L, input.DeviceI.button);
		lua_setfield(L, -2, "button");
		std::string sError = "Error running input callback: ";
		if (LuaRunFunctionOnStack(L, sError, 1, 1, true))
		{
			bHandled = lua_toboolean(L, -1) != 0;
			lua_pop(L, 1);
		}
		if (bHandled)
			break;
	}
	LUA->Release(L);
	return bHandled;
}

void Screen::PushSelf(lua_State *L)
{
	Actor::PushSelf(L);
	LuaBinding::AttachClassMetatable(L, "Screen", this);
}

class LunaScreen : public Luna<Screen>
{
public:
	static int SetRemoteMenuReader(Screen *p, lua_State *L)
	{
		luaL_checktype(L, 1, LUA_TFUNCTION);
		COMMON_RETURN_SELF;
	}
	static int GetNextScreenName(Screen *p, lua_State *L)
	{
		lua_pushstring(L, p->GetNextScreenName().c_str());
		return 1;
	}
	static int SetNextScreenName(Screen *p, lua_State *L)
	{
		p->SetNextScreenName(luaL_checkstring(L, 1));
		COMMON_RETURN_SELF;
	}
	static int GetPrevScreenName(Screen *p, lua_State *L)
	{
		lua_pushstring(L, p->GetPrevScreenName().c_str());
		return 1;
	}
	static int SetPrevScreenName(Screen *p, lua_State *L)
	{
		p->SetPrevScreenName(luaL_checkstring(L, 1));
		COMMON_RETURN_SELF;
	}
	static int PostScreenMessage(Screen *p, lua_State *L)
	{
		const std::string sMessage = luaL_checkstring(L, 1);
		const float fDelay = LuaReadNonNegativeFloat(L, 2);
		p->PostScreenMessage(ScreenMessageFromName(sMessage), fDelay);
		COMMON_RETURN_SELF;
	}
	static int lockinput(Screen *p, lua_State *L)
	{
		p->SetInputLock(lua_isnoneornil(L, 1) ? 0.0001f : LuaReadNonNegativeFloat(L, 1));
		COMMON_RETURN_SELF;
	}
	static int GetScreenType(Screen *p, lua_State *L)
	{
		Enum::Push(L, p->GetScreenType());
		return 1;
	}
	static int AddInputCallback(Screen *p, lua_State *L)
	{
		luaL_checktype(L, 1, LUA_TFUNCTION);
		LuaReference callback;
		LuaReadReference(L, callback, 1);
		p->AddInputCallback(callback);
		COMMON_RETURN_SELF;
	}
	static int RemoveInputCallback(Screen *p, lua_State *L)
	{
		luaL_checktype(L, 1, LUA_TFUNCTION);
		LuaReference callback;
		LuaReadReference(L, callback, 1);
		p->RemoveInputCallback(callback);
		COMMON_RETURN_SELF;
	}

	LunaScreen() : Luna<Screen>("Screen", "ActorFrame")
	{
		ADD_METHOD(SetRemoteMenuReader);
		ADD_METHOD(GetNextScreenName);
		ADD_METHOD(SetNextScreenName);
		ADD_METHOD(GetPrevScreenName);
		ADD_METHOD(SetPrevScreenName);
		ADD_METHOD(PostScreenMessage);
		ADD_METHOD(lockinput);
		ADD_METHOD(GetScreenType);
		ADD_METHOD(AddInputCallback);
		ADD_METHOD(RemoveInputCallback);
	}
};

LUA_REGISTER_CLASS(Screen)
