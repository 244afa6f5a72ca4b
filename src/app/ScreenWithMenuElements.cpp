#include "ScreenWithMenuElements.h"

#include "lua.h"
#include "lauxlib.h"

#include "LuaBinding.h"
#include "ScreenManager.h"

REGISTER_SCREEN_CLASS(ScreenWithMenuElements);
REGISTER_SCREEN_CLASS(ScreenWithMenuElementsSimple);

void ScreenWithMenuElements::PlayOffCommand()
{
	HandleMessage(Message("Off"));
	if (SCREENMAN != nullptr)
		SCREENMAN->SendBackgroundOff();
}

void ScreenWithMenuElements::StartTransitioningScreen(const ScreenMessage &smSendWhenDone)
{
	m_bTransitioning = true;
	m_bTransitioningOut = true;
	PlayOffCommand();
	PostScreenMessage(smSendWhenDone, 0);
}

void ScreenWithMenuElements::Cancel(const ScreenMessage &smSendWhenDone)
{
	StartTransitioningScreen(smSendWhenDone);
}

void ScreenWithMenuElements::PushSelf(lua_State *L)
{
	Screen::PushSelf(L);
	LuaBinding::AttachClassMetatable(L, "ScreenWithMenuElements", this);
}

bool ScreenWithMenuElementsSimple::MenuStart(const MappedInput &)
{
	if (IsTransitioning())
		return false;
	StartTransitioningScreen(SM_GoToNextScreen);
	return true;
}

bool ScreenWithMenuElementsSimple::MenuBack(const MappedInput &)
{
	if (IsTransitioning())
		return false;
	Cancel(SM_GoToPrevScreen);
	return true;
}

void ScreenWithMenuElementsSimple::PushSelf(lua_State *L)
{
	Screen::PushSelf(L);
	LuaBinding::AttachClassMetatable(L, "ScreenWithMenuElementsSimple", this);
}

class LunaScreenWithMenuElements : public Luna<ScreenWithMenuElements>
{
public:
	static int Cancel(ScreenWithMenuElements *p, lua_State *L)
	{
		p->Cancel(SM_GoToPrevScreen);
		COMMON_RETURN_SELF;
	}
	static int ResetTimer(ScreenWithMenuElements *p, lua_State *L)
	{
		p->ResetTimer();
		COMMON_RETURN_SELF;
	}
	static int IsTransitioning(ScreenWithMenuElements *p, lua_State *L)
	{
		lua_pushboolean(L, p->IsTransitioning());
		return 1;
	}
	static int IsTransitioningOut(ScreenWithMenuElements *p, lua_State *L)
	{
		lua_pushboolean(L, p->IsTransitioningOut());
		return 1;
	}
	static int SetAllowLateJoin(ScreenWithMenuElements *p, lua_State *L)
	{
		luaL_checktype(L, 1, LUA_TBOOLEAN);
		p->SetAllowLateJoin(lua_toboolean(L, 1) != 0);
		COMMON_RETURN_SELF;
	}
	static int StartTransitioningScreen(ScreenWithMenuElements *p, lua_State *L)
	{
		p->StartTransitioningScreen(ScreenMessageFromName(luaL_checkstring(L, 1)));
		COMMON_RETURN_SELF;
	}

	LunaScreenWithMenuElements() : Luna<ScreenWithMenuElements>("ScreenWithMenuElements", "Screen")
	{
		ADD_METHOD(Cancel);
		ADD_METHOD(ResetTimer);
		ADD_METHOD(IsTransitioning);
		ADD_METHOD(IsTransitioningOut);
		ADD_METHOD(SetAllowLateJoin);
		ADD_METHOD(StartTransitioningScreen);
	}
};

LUA_REGISTER_CLASS(ScreenWithMenuElements)

class LunaScreenWithMenuElementsSimple : public Luna<ScreenWithMenuElementsSimple>
{
public:
	LunaScreenWithMenuElementsSimple()
		: Luna<ScreenWithMenuElementsSimple>("ScreenWithMenuElementsSimple", "ScreenWithMenuElements")
	{
	}
};

LUA_REGISTER_CLASS(ScreenWithMenuElementsSimple)
