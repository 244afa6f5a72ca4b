#include "Screen.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "lua.h"
#include "lauxlib.h"

#include "InputFilter.h"
#include "LuaBinding.h"
#include "LuaScript.h"
#include "MessageManager.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageUnicode.h"
#include "RageInput.h"
#include "RageUtil.h"
#include "ScreenManager.h"
#include "ThemeManager.h"

static const char *ScreenTypeNames[] = {"Attract", "GameMenu", "Gameplay", "SystemMenu"};
XToString(ScreenType);
LuaXType(ScreenType);

namespace
{
	// Process-wide count of BeginScreen calls; each begin's number is its generation.
	uint64_t g_iBeginCount = 0;

	// The longest remote-menu snapshot handed on.
	constexpr size_t MAX_REMOTE_MENU_SNAPSHOT = 16384;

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

	const char *const MenuButtonNames[] = {"MenuLeft", "MenuRight", "MenuUp", "MenuDown", "Start", "Select",
		"Back", "Restart", "Coin", "Operator", "EffectUp", "EffectDown"};
	std::string GameButtonName(int iButton)
	{
		if (iButton < 0 || iButton >= static_cast<int>(std::size(MenuButtonNames)))
			return std::string();
		return MenuButtonNames[iButton];
	}

	const char *const InputEventTypeNames[] = {"InputEventType_FirstPress", "InputEventType_Repeat",
		"InputEventType_Release"};

	// The mouse buttons whose presses are broadcast, with their messages.
	struct MouseMessage
	{
		DeviceButton button;
		MessageKind kind;
	};
	constexpr MouseMessage MouseMessages[] = {
		{MOUSE_LEFT, Message_LeftClick},
		{MOUSE_RIGHT, Message_RightClick},
		{MOUSE_MIDDLE, Message_MiddleClick},
		{MOUSE_WHEELUP, Message_MouseWheelUp},
		{MOUSE_WHEELDOWN, Message_MouseWheelDown},
	};
}

Screen::~Screen() = default;

std::string Screen::GetMetricText(const std::string &sName) const
{
	return MetricText(sName);
}

std::string Screen::MetricText(const std::string &sName) const
{
	if (THEME == nullptr || !THEME->HasMetric(GetName(), sName))
		return std::string();
	return THEME->GetMetric(GetName(), sName);
}

bool Screen::MetricB(const std::string &sName, bool bFallback) const
{
	if (THEME == nullptr || !THEME->HasMetric(GetName(), sName))
		return bFallback;
	return THEME->GetMetricB(GetName(), sName);
}

float Screen::MetricF(const std::string &sName, float fFallback) const
{
	if (THEME == nullptr || !THEME->HasMetric(GetName(), sName))
		return fFallback;
	return THEME->GetMetricF(GetName(), sName);
}

void Screen::Init()
{
	const std::string &sGroup = GetName();
	ALLOW_OPERATOR_MENU_BUTTON = MetricB("AllowOperatorMenuButton", true);
	HANDLE_BACK_BUTTON = MetricB("HandleBackButton", true);
	TOUCH_FALLBACK = MetricB("TouchFallback", false);
	SHOW_TOUCH_MENU_BUTTONS = MetricB("ShowTouchMenuButtons", false);
	TOUCH_BACK_BUTTON = MetricB("TouchBackButton", false);
	REPEAT_RATE = MetricF("RepeatRate", -1);
	REPEAT_DELAY = MetricF("RepeatDelay", -1);
	const std::string sLightsMode = MetricText("LightsMode");
	LIGHTS_MODE = sLightsMode.empty() ? LightsMode_Invalid : StringToLightsMode(sLightsMode);

	m_Codes.Load(sGroup);
	SetFOV(0);
	m_smPopMessage = SM_None;
	m_bRunning = false;
	m_bInCallbacks = false;

	LoadScreenCommands();
	// The screen's own "Init" only, not its children's.
	Actor::HandleMessage(Message("Init"));

	for (const std::string &sName : SplitNames(GetMetricText("PrepareScreens")))
	{
		if (SCREENMAN == nullptr || SCREENMAN->NeedsDisplayAreaSwitch(sName))
			continue;
		LOG->LogTrace("Screen \"%s\" preparing \"%s\"", sGroup.c_str(), sName.c_str());
		SCREENMAN->PrepareScreen(sName);
	}
	if (SCREENMAN == nullptr)
		return;
	for (const std::string &sName : SplitNames(GetMetricText("GroupedScreens")))
		SCREENMAN->AddGroupedScreen(sName);
	for (const std::string &sName : SplitNames(GetMetricText("PersistScreens")))
		SCREENMAN->AddPersistedScreen(sName);
}

void Screen::LoadScreenCommands()
{
	if (THEME == nullptr)
		return;
	const std::string &sGroup = GetName();
	static const std::string sPrefix = "Screen", sSuffix = "Command";
	std::set<std::string> names;
	THEME->GetMetricNamesWithPrefix(sGroup, sPrefix, names);
	for (const std::string &sMetric : names)
	{
		if (sMetric.size() < sPrefix.size() + sSuffix.size() ||
			sMetric.compare(sMetric.size() - sSuffix.size(), sSuffix.size(), sSuffix) != 0)
			continue;
		const std::string sCommand =
			sMetric.substr(sPrefix.size(), sMetric.size() - sPrefix.size() - sSuffix.size());
		AddCommand(sCommand, THEME->GetMetricLuaShared(sGroup, sMetric));
	}
}

void Screen::RunScreenOnCommand()
{
	if (THEME == nullptr || !THEME->HasMetric(GetName(), "ScreenOnCommand"))
		return;
	LuaReference command = THEME->GetMetricLuaValue(GetName(), "ScreenOnCommand");
	lua_State *L = LUA->Get();
	command.PushValue(L);
	PushSelf(L);
	std::string sError = "Error running ScreenOnCommand: ";
	LuaRunFunctionOnStack(L, sError, 1, 0, true);
	LUA->Release(L);
}

void Screen::BeginScreen()
{
	m_bRunning = true;
	SetFirstUpdate(true);
	m_sNextScreen.clear();
	m_iGeneration = ++g_iBeginCount;

	m_fLockInputSecs = 0;
	RunScreenOnCommand();
	// The theme's callbacks stay shut until the screen's first update.
	m_bBeginLock = m_fLockInputSecs == 0;
	if (m_bBeginLock)
		m_fLockInputSecs = 0.0001f;

	if (m_bBeginAlreadyPlayed)
		m_bBeginAlreadyPlayed = false;
	else
		HandleMessage(Message("Begin"));
}

void Screen::EndScreen()
{
	HandleMessage(Message("End"));
	m_bRunning = false;
	m_InputCallbacks.clear();
	m_PendingCallbackRemovals.clear();
}

void Screen::PlayBeginCommand()
{
	HandleMessage(Message("Begin"));
	m_bBeginAlreadyPlayed = true;
}

void Screen::Update(float fDeltaTime)
{
	ActorFrame::Update(fDeltaTime);
	m_fLockInputSecs = std::max(m_fLockInputSecs - fDeltaTime, 0.0f);
	// The screen manager zeroes the first update after a screen change; the
	// begin lock must still end with it, or Start and Back stay refused.
	if (m_bBeginLock)
	{
		m_bBeginLock = false;
		m_fLockInputSecs = 0;
	}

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
		CHECKPOINT_M(FormatString("ScreenMessage(%s)", ScreenMessageToName(sm).c_str()));
		HandleScreenMessage(sm);
		// A handler that changed the queue leaves the front entry for the next update.
		if (m_QueuedMessages.size() != iSize)
			i = 1;
	}
}

void Screen::PostScreenMessage(const ScreenMessage &sm, float fDelay)
{
	ASSERT(fDelay >= 0.0);
	m_QueuedMessages.push_back({sm, fDelay});
}

void Screen::DropQueuedMessagesNamed(const ScreenMessage &sm)
{
	for (size_t i = m_QueuedMessages.size(); i-- > 0;)
		if (m_QueuedMessages[i].sm == sm)
			m_QueuedMessages.erase(m_QueuedMessages.begin() + static_cast<std::ptrdiff_t>(i));
}

bool Screen::Input(const MappedInput &input)
{
	Message msg("Code");
	if (m_Codes.InputMessage(input, msg))
	{
		HandleMessage(msg);
		return true;
	}
	if (input.type == IET_RELEASE)
		return false;

	if (input.DeviceI.device == DEVICE_MOUSE)
		for (const MouseMessage &m : MouseMessages)
			if (input.DeviceI.button == m.button && MESSAGEMAN != nullptr)
				MESSAGEMAN->Broadcast(m.kind);

	switch (input.MenuI)
	{
	case GAME_BUTTON_MENULEFT: return MenuLeft(input);
	case GAME_BUTTON_MENURIGHT: return MenuRight(input);
	case GAME_BUTTON_MENUUP: return MenuUp(input);
	case GAME_BUTTON_MENUDOWN: return MenuDown(input);
	case GAME_BUTTON_START: return MenuStart(input);
	case GAME_BUTTON_SELECT: return MenuSelect(input);
	case GAME_BUTTON_BACK:
		return input.type == IET_FIRST_PRESS && HANDLE_BACK_BUTTON ? MenuBack(input) : false;
	case GAME_BUTTON_RESTART: return MenuRestart(input);
	case GAME_BUTTON_COIN: return MenuCoin(input);
	default: return false;
	}
}

bool Screen::DispatchRemoteMenuButton(const MappedInput &input)
{
	switch (input.MenuI)
	{
	case GAME_BUTTON_MENULEFT: return MenuLeft(input);
	case GAME_BUTTON_MENURIGHT: return MenuRight(input);
	case GAME_BUTTON_MENUUP: return MenuUp(input);
	case GAME_BUTTON_MENUDOWN: return MenuDown(input);
	case GAME_BUTTON_START: return MenuStart(input);
	case GAME_BUTTON_BACK: return MenuBack(input);
	default: return false;
	}
}

void Screen::HandleScreenMessage(const ScreenMessage &sm)
{
	if (sm == SM_GoToNextScreen || sm == SM_GoToPrevScreen)
	{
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
	else if (sm == SM_GainFocus)
	{
		const float fRate = REPEAT_RATE;
		const float fDelay = REPEAT_DELAY;
		if (INPUTFILTER != nullptr && fRate != -1)
			INPUTFILTER->SetRepeatRate(fRate);
		if (INPUTFILTER != nullptr && fDelay != -1)
			INPUTFILTER->SetRepeatDelay(fDelay);
		if (LIGHTSMAN != nullptr && LIGHTS_MODE != LightsMode_Invalid)
			LIGHTSMAN->SetLightsMode(LIGHTS_MODE);
	}
	else if (sm == SM_LoseFocus)
	{
		if (INPUTFILTER != nullptr)
			INPUTFILTER->ResetRepeatRate();
	}
}

bool Screen::AllowOperatorMenuButton() const
{
	return ALLOW_OPERATOR_MENU_BUTTON;
}

bool Screen::UsesTouchFallback() const
{
	return TOUCH_FALLBACK;
}

ScreenType Screen::GetScreenType() const
{
	return AllowOperatorMenuButton() ? GameMenu : SystemMenu;
}

std::string Screen::GetNextScreenName() const
{
	return m_sNextScreen.empty() ? GetMetricText("NextScreen") : m_sNextScreen;
}

std::string Screen::GetPrevScreenName() const
{
	return m_sPrevScreen.empty() ? GetMetricText("PrevScreen") : m_sPrevScreen;
}

// ---- Input callbacks ----

void Screen::AddInputCallback(lua_State *L, int iIndex)
{
	const void *pIdentity = lua_topointer(L, iIndex);
	lua_pushvalue(L, iIndex);
	m_InputCallbacks[pIdentity].TakeFromStack(L);
}

void Screen::RemoveInputCallback(lua_State *L, int iIndex)
{
	const void *pIdentity = lua_topointer(L, iIndex);
	if (m_bInCallbacks)
		m_PendingCallbackRemovals.push_back(pIdentity);
	else
		m_InputCallbacks.erase(pIdentity);
}

void Screen::PushInputEventTable(lua_State *L, const MappedInput &input) const
{
	const DeviceInput &di = input.DeviceI;
	lua_newtable(L);

	lua_newtable(L);
	if (di.device != DEVICE_NONE)
		Enum::Push(L, di.device);
	else
		lua_pushnil(L);
	lua_setfield(L, -2, "device");
	if (di.button >= 0)
		Enum::Push(L, di.button);
	else
		lua_pushnil(L);
	lua_setfield(L, -2, "button");
	lua_pushnumber(L, di.level);
	lua_setfield(L, -2, "level");
	lua_pushnumber(L, di.z);
	lua_setfield(L, -2, "z");
	lua_pushboolean(L, di.down);
	lua_setfield(L, -2, "down");
	lua_pushnumber(L, di.ts.IsZero() ? 0.0 : di.ts.SecondsAgo());
	lua_setfield(L, -2, "ago");
	lua_pushboolean(L, di.device >= DEVICE_JOY1 && di.device < DEVICE_JOY1 + NUM_JOYSTICKS);
	lua_setfield(L, -2, "is_joystick");
	lua_pushboolean(L, di.device == DEVICE_MOUSE);
	lua_setfield(L, -2, "is_mouse");
	lua_setfield(L, -2, "DeviceInput");

	if (input.GameI.controller != GameController_Invalid)
		lua_pushinteger(L, input.GameI.controller);
	else
		lua_pushnil(L);
	lua_setfield(L, -2, "controller");
	lua_pushstring(L, GameButtonName(input.GameI.button).c_str());
	lua_setfield(L, -2, "button");
	lua_pushstring(L, InputEventTypeNames[input.type]);
	lua_setfield(L, -2, "type");
	lua_pushstring(L, GameButtonName(input.MenuI).c_str());
	lua_setfield(L, -2, "GameButton");
	Enum::Push(L, input.pn);
	lua_setfield(L, -2, "PlayerNumber");
	if (input.mp >= 0 && input.mp < NUM_MultiPlayer)
		lua_pushinteger(L, input.mp);
	else
		lua_pushnil(L);
	lua_setfield(L, -2, "MultiPlayer");

	const wchar_t c = INPUTMAN != nullptr ? INPUTMAN->ButtonToChar(di, true) : L'\0';
	std::string sChar;
	if (c > 31)
		sChar = WideToUtf8(std::wstring(1, c));
	lua_pushstring(L, sChar.c_str());
	lua_setfield(L, -2, "char");
}

bool Screen::PassInputToLua(const MappedInput &input)
{
	if (m_InputCallbacks.empty() || m_fLockInputSecs > 0 || !AcceptsInput())
		return false;

	m_bInCallbacks = true;
	lua_State *L = LUA->Get();
	PushInputEventTable(L, input);
	bool bHandled = false;
	// A callback added during the pass joins it when its identity sorts later.
	for (auto it = m_InputCallbacks.begin(); it != m_InputCallbacks.end() && !bHandled; ++it)
	{
		it->second.PushValue(L);
		lua_pushvalue(L, -2);
		std::string sError = "Error running input callback: ";
		LuaRunFunctionOnStack(L, sError, 1, 1, true);
		bHandled = lua_toboolean(L, -1) != 0;
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	LUA->Release(L);

	m_bInCallbacks = false;
	for (const void *pIdentity : m_PendingCallbackRemovals)
		m_InputCallbacks.erase(pIdentity);
	m_PendingCallbackRemovals.clear();
	return bHandled;
}

void Screen::SetRemoteMenuReader(lua_State *L, int iIndex)
{
	lua_pushvalue(L, iIndex);
	m_RemoteMenuReader.TakeFromStack(L);
}

std::string Screen::GetRemoteMenuSnapshot()
{
	if (!m_RemoteMenuReader.IsSet())
		return std::string();
	lua_State *L = LUA->Get();
	m_RemoteMenuReader.PushValue(L);
	std::string sError = "Read-only remote menu snapshot: ";
	std::string sSnapshot;
	if (LuaRunFunctionOnStack(L, sError, 0, 1, true) && (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER))
	{
		size_t iLen = 0;
		const char *p = lua_tolstring(L, -1, &iLen);
		if (iLen <= MAX_REMOTE_MENU_SNAPSHOT)
			sSnapshot.assign(p, iLen);
	}
	lua_pop(L, 1);
	LUA->Release(L);
	return sSnapshot;
}

void Screen::PushSelf(lua_State *L)
{
	PushSelfAs(L, "Screen");
}

class LunaScreen : public Luna<Screen>
{
public:
	static int SetRemoteMenuReader(Screen *p, lua_State *L)
	{
		luaL_checktype(L, 1, LUA_TFUNCTION);
		p->SetRemoteMenuReader(L, 1);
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
		// Whole seconds, cut toward zero; a negative delay is the theme's error.
		const lua_Number fDelay = luaL_checknumber(L, 2);
		luaL_argcheck(L, fDelay >= 0, 2, "the delay must not be negative");
		p->PostScreenMessage(ScreenMessageFromName(sMessage), std::trunc(static_cast<float>(fDelay)));
		COMMON_RETURN_SELF;
	}
	static int lockinput(Screen *p, lua_State *L)
	{
		p->SetInputLock(static_cast<float>(luaL_checknumber(L, 1)));
		COMMON_RETURN_SELF;
	}
	static int GetScreenType(Screen *p, lua_State *L)
	{
		Enum::Push(L, p->GetScreenType());
		return 1;
	}
	static int AddInputCallback(Screen *p, lua_State *L)
	{
		if (!lua_isfunction(L, 1))
			luaL_error(L, "Input callback must be a function.");
		p->AddInputCallback(L, 1);
		COMMON_RETURN_SELF;
	}
	static int RemoveInputCallback(Screen *p, lua_State *L)
	{
		if (!lua_isfunction(L, 1))
			luaL_error(L, "Input callback must be a function.");
		p->RemoveInputCallback(L, 1);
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
