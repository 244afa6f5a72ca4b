#include "Actor.h"

#include <algorithm>

#include "lua.h"
#include "lauxlib.h"

#include "LuaBinding.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "GameLoop.h"
#include "RageDisplay.h"
#include "RageShader.h"

Actor::Actor() : m_pLuaInstance(new LuaClass) {}

Actor::Actor(const Actor &other)
	: MessageSubscriber(other), m_bFirstUpdate(other.m_bFirstUpdate), m_bVisible(other.m_bVisible),
	  m_Diffuse(other.m_Diffuse), m_pShader(other.m_pShader), m_sName(other.m_sName), m_Current(other.m_Current),
	  m_Tweens(other.m_Tweens), m_fHibernateSecondsLeft(other.m_fHibernateSecondsLeft),
	  m_iDrawOrder(other.m_iDrawOrder), m_bEffectOn(other.m_bEffectOn), m_fUnzoomedWidth(other.m_fUnzoomedWidth),
	  m_fUnzoomedHeight(other.m_fUnzoomedHeight), m_Commands(other.m_Commands),
	  m_pLuaInstance(new LuaClass(*other.m_pLuaInstance))
{
}

Actor::~Actor()
{
	UnsubscribeAll();
	delete m_pLuaInstance;
}

void Actor::BeginTweening(float fSeconds)
{
	TweenState dest = DestTweenState();
	m_Tweens.push_back({dest, std::max(fSeconds, 0.0f)});
}

void Actor::FinishTweening()
{
	if (!m_Tweens.empty())
		m_Current = m_Tweens.back().state;
	m_Tweens.clear();
}

float Actor::GetTweenTimeLeft() const
{
	float fSeconds = m_fHibernateSecondsLeft;
	for (const QueuedTween &tween : m_Tweens)
		fSeconds += tween.fSecondsLeft;
	return fSeconds;
}

void Actor::UpdateInternal(float fDeltaTime)
{
	while (!m_Tweens.empty())
	{
		QueuedTween &front = m_Tweens.front();
		if (front.fSecondsLeft > fDeltaTime)
		{
			front.fSecondsLeft -= fDeltaTime;
			return;
		}
		fDeltaTime -= front.fSecondsLeft;
		m_Current = front.state;
		m_Tweens.erase(m_Tweens.begin());
	}
}

bool Actor::GetScreenRect(float &fLeft, float &fTop, float &fRight, float &fBottom) const
{
	if (m_fUnzoomedWidth <= 0 || m_fUnzoomedHeight <= 0)
		return false;
	const float fHalfWidth = m_fUnzoomedWidth * m_Current.fZoomX / 2;
	const float fHalfHeight = m_fUnzoomedHeight * m_Current.fZoomY / 2;
	fLeft = m_Current.fX - fHalfWidth;
	fRight = m_Current.fX + fHalfWidth;
	fTop = m_Current.fY - fHalfHeight;
	fBottom = m_Current.fY + fHalfHeight;
	return true;
}

void Actor::BlendTweenStates(TweenState &out, const TweenState &a, const TweenState &b, float f)
{
	auto blend = [f](float x, float y) { return x + (y - x) * f; };
	out.fX = blend(a.fX, b.fX);
	out.fY = blend(a.fY, b.fY);
	out.fZ = blend(a.fZ, b.fZ);
	out.fRotationZ = blend(a.fRotationZ, b.fRotationZ);
	out.fZoomX = blend(a.fZoomX, b.fZoomX);
	out.fZoomY = blend(a.fZoomY, b.fZoomY);
	out.fDiffuseAlpha = blend(a.fDiffuseAlpha, b.fDiffuseAlpha);
}

void Actor::AddCommand(const std::string &sName, const AutoPtrCopyOnWrite<LuaReference> &cmd)
{
	static const std::string sSuffix = "Message";
	if (sName.size() > sSuffix.size() && sName.compare(sName.size() - sSuffix.size(), sSuffix.size(), sSuffix) == 0)
	{
		const std::string sMessage = sName.substr(0, sName.size() - sSuffix.size());
		if (!MessageManager::IsSubscribedToMessage(this, sMessage))
			SubscribeToMessage(sMessage);
	}
	m_Commands[sName] = cmd;
}

void Actor::HandleMessage(const Message &msg)
{
	auto it = m_Commands.find(msg.IsBroadcast() ? msg.GetName() + "Message" : msg.GetName());
	if (it == m_Commands.end() || !it->second.IsSet() || it->second->HoldsNil())
		return;

	lua_State *L = LUA->Get();
	it->second->PushValue(L);
	PushSelf(L);
	msg.PushParamTable(L);
	std::string sError = "Error playing command:";
	LuaRunFunctionOnStack(L, sError, 2, 0, true);
	LUA->Release(L);
}

void Actor::PushSelf(lua_State *L)
{
	PushSelfAsClass(L, "Actor");
}

void Actor::PushSelfAsClass(lua_State *L, const char *szClassName)
{
	// A table keeps the metatable of its first push, so the most derived class
	// must be the first one attached.
	m_pLuaInstance->PushValue(L);
	LuaBinding::AttachClassMetatable(L, szClassName, this);
}

void Actor::Update(float fDeltaTime)
{
	m_bFirstUpdate = false;
	fDeltaTime *= GameLoop::GetUpdateRate();
	if (m_fHibernateSecondsLeft > 0)
	{
		const float fSlept = std::min(m_fHibernateSecondsLeft, fDeltaTime);
		m_fHibernateSecondsLeft -= fSlept;
		fDeltaTime -= fSlept;
		if (m_fHibernateSecondsLeft > 0)
			return;
	}
	UpdateInternal(fDeltaTime);
}

void Actor::Draw()
{
	if (!m_bVisible || m_fHibernateSecondsLeft > 0)
		return;
	BeginDraw();
	DrawPrimitives();
	EndDraw();
}

void Actor::BeginDraw()
{
	if (m_pShader == nullptr || DISPLAY == nullptr)
		return;
	m_pSavedShader = DISPLAY->GetShader();
	DISPLAY->SetShader(m_pShader);
}

void Actor::EndDraw()
{
	if (m_pShader == nullptr || DISPLAY == nullptr)
		return;
	DISPLAY->SetShader(m_pSavedShader);
	m_pSavedShader = nullptr;
}

void Actor::StretchTo(float fLeft, float fTop, float fRight, float fBottom)
{
	m_Current.fX = (fLeft + fRight) / 2;
	m_Current.fY = (fTop + fBottom) / 2;
	m_Current.fZoomX = fRight - fLeft;
	m_Current.fZoomY = fBottom - fTop;
}

// The Lua methods the Lua layer's users need so far.
class LunaActor : public Luna<Actor>
{
public:
	static int name(Actor *p, lua_State *L)
	{
		p->SetName(luaL_checkstring(L, 1));
		COMMON_RETURN_SELF;
	}
	static int linear(Actor *p, lua_State *L)
	{
		p->BeginTweening(LuaReadNonNegativeFloat(L, 1));
		COMMON_RETURN_SELF;
	}
	static int x(Actor *p, lua_State *L)
	{
		p->DestTweenState().fX = static_cast<float>(luaL_checknumber(L, 1));
		COMMON_RETURN_SELF;
	}
	static int y(Actor *p, lua_State *L)
	{
		p->DestTweenState().fY = static_cast<float>(luaL_checknumber(L, 1));
		COMMON_RETURN_SELF;
	}
	static int z(Actor *p, lua_State *L)
	{
		p->DestTweenState().fZ = static_cast<float>(luaL_checknumber(L, 1));
		COMMON_RETURN_SELF;
	}
	static int zoom(Actor *p, lua_State *L)
	{
		float f = static_cast<float>(luaL_checknumber(L, 1));
		p->DestTweenState().fZoomX = f;
		p->DestTweenState().fZoomY = f;
		COMMON_RETURN_SELF;
	}
	static int diffusealpha(Actor *p, lua_State *L)
	{
		p->DestTweenState().fDiffuseAlpha = static_cast<float>(luaL_checknumber(L, 1));
		COMMON_RETURN_SELF;
	}
	static int rotationz(Actor *p, lua_State *L)
	{
		p->DestTweenState().fRotationZ = static_cast<float>(luaL_checknumber(L, 1));
		COMMON_RETURN_SELF;
	}
	static int GetX(Actor *p, lua_State *L)
	{
		lua_pushnumber(L, p->GetCurrentState().fX);
		return 1;
	}
	static int GetY(Actor *p, lua_State *L)
	{
		lua_pushnumber(L, p->GetCurrentState().fY);
		return 1;
	}
	static int draworder(Actor *p, lua_State *L)
	{
		p->SetDrawOrder(static_cast<int>(luaL_checkinteger(L, 1)));
		COMMON_RETURN_SELF;
	}
	static int finishtweening(Actor *p, lua_State *L)
	{
		p->FinishTweening();
		COMMON_RETURN_SELF;
	}
	static int GetName(Actor *p, lua_State *L)
	{
		lua_pushstring(L, p->GetName().c_str());
		return 1;
	}
	static int SetShader(Actor *p, lua_State *L)
	{
		p->SetShader(lua_isnoneornil(L, 1) ? nullptr : Luna<RageShader>::check(L, 1));
		COMMON_RETURN_SELF;
	}
	static int GetParent(Actor *, lua_State *L)
	{
		lua_pushnil(L);
		return 1;
	}

	LunaActor() : Luna<Actor>("Actor")
	{
		ADD_METHOD(name);
		ADD_METHOD(linear);
		ADD_METHOD(x);
		ADD_METHOD(y);
		ADD_METHOD(z);
		ADD_METHOD(zoom);
		ADD_METHOD(diffusealpha);
		ADD_METHOD(rotationz);
		ADD_METHOD(GetX);
		ADD_METHOD(GetY);
		ADD_METHOD(draworder);
		ADD_METHOD(finishtweening);
		ADD_METHOD(GetName);
		ADD_METHOD(GetParent);
		ADD_METHOD(SetShader);
	}
};

LUA_REGISTER_CLASS(Actor)
