#include "Actor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cxxabi.h>
#include <deque>
#include <memory>
#include <typeinfo>
#include <strings.h>

#include "lua.h"
#include "lauxlib.h"

#include "ActorFrame.h"
#include "ActorUtil.h"
#include "GameLoop.h"
#include "LightsManager.h"
#include "RageTimer.h"
#include "RandomGenerator.h"
#include "Preference.h"
#include "LuaBinding.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "RageDisplay.h"
#include "RageException.h"
#include "RageShader.h"
#include "RageUtil.h"
#include "ScreenManager.h"
#include "TouchActors.h"
#include "XNode.h"

static_assert(sizeof(ActorState) == 44 * sizeof(float), "an actor state is 44 floats");

namespace
{
	using StateFloats = std::array<float, 44>;
	StateFloats ToFloats(const ActorState &s)
	{
		StateFloats out;
		std::memcpy(out.data(), &s, sizeof(s));
		return out;
	}

	// Where the quaternion sits among the 44 floats.
	constexpr size_t QUAT_FIRST = 6, QUAT_LAST = 9;

	Actor *CreateHiddenActor()
	{
		return new HiddenActor;
	}
	struct RegisterHiddenActor
	{
		RegisterHiddenActor() { ActorUtil::Register("Actor", CreateHiddenActor); }
	} g_RegisterHiddenActor;
}

bool ActorState::operator==(const ActorState &other) const
{
	return ToFloats(*this) == ToFloats(other);
}

void ActorState::MakeWeightedAverage(ActorState &out, const ActorState &from, const ActorState &to, float t)
{
	const StateFloats a = ToFloats(from), b = ToFloats(to);
	StateFloats result;
	for (size_t i = 0; i < result.size(); ++i)
		result[i] = (i >= QUAT_FIRST && i <= QUAT_LAST) ? 0 : a[i] + (b[i] - a[i]) * t;
	std::memcpy(&out, result.data(), sizeof(out));
	SlerpQuaternion(out.quat, from.quat, to.quat, t);
}

Actor::QueuedTween::QueuedTween(const QueuedTween &other)
	: dest(other.dest), pCurve(other.pCurve != nullptr ? other.pCurve->Copy() : nullptr), fTimeLeft(other.fTimeLeft),
	  fDuration(other.fDuration), sCommandName(other.sCommandName), bNoRecurse(other.bNoRecurse),
	  function(other.function), bWaitForNextFrame(other.bWaitForNextFrame), iFrameStamp(other.iFrameStamp)
{
}

Actor::Actor() : m_pLuaInstance(new LuaClass)
{
	// The ctx table is its own metatable, so SetParent can point its
	// "__index" at the parent's ctx.
	lua_State *L = LUA->Get();
	m_pLuaInstance->PushValue(L);
	lua_newtable(L);
	lua_pushvalue(L, -1);
	lua_setmetatable(L, -2);
	lua_setfield(L, -2, "ctx");
	lua_pop(L, 1);
	LUA->Release(L);
	StopTweening();
}

Actor::Actor(const Actor &other)
	: MessageSubscriber(other), m_current(other.m_current), m_start(other.m_start),
	  m_effectBuffer(other.m_effectBuffer), m_pLuaInstance(new LuaClass(*other.m_pLuaInstance)),
	  m_sName(other.m_sName), m_sAltName(other.m_sAltName), m_pParent(other.m_pParent),
	  m_pFakeParent(other.m_pFakeParent), m_baseRotation(other.m_baseRotation), m_baseScale(other.m_baseScale),
	  m_fBaseAlpha(other.m_fBaseAlpha), m_internalDiffuse(other.m_internalDiffuse),
	  m_internalGlow(other.m_internalGlow), m_size(other.m_size), m_bFirstUpdate(other.m_bFirstUpdate),
	  m_fHorizAlign(other.m_fHorizAlign), m_fVertAlign(other.m_fVertAlign), m_iEffect(other.m_iEffect),
	  m_fSecsIntoEffect(other.m_fSecsIntoEffect), m_fEffectDelta(other.m_fEffectDelta),
	  m_fEffectRampUp(other.m_fEffectRampUp), m_fEffectHoldAtHalf(other.m_fEffectHoldAtHalf),
	  m_fEffectRampDown(other.m_fEffectRampDown), m_fEffectHoldAtFull(other.m_fEffectHoldAtFull),
	  m_fEffectHoldAtZero(other.m_fEffectHoldAtZero), m_fEffectOffset(other.m_fEffectOffset),
	  m_fEffectPeriod(other.m_fEffectPeriod), m_EffectClock(other.m_EffectClock),
	  m_bTweenUsesEffectDelta(other.m_bTweenUsesEffectDelta), m_bIgnoreTweenTimeLeft(other.m_bIgnoreTweenTimeLeft),
	  m_bIgnoreParentColour(other.m_bIgnoreParentColour), m_bInputEnabled(other.m_bInputEnabled),
	  m_bTouchPassthrough(other.m_bTouchPassthrough), m_bCapturesTouchDrags(other.m_bCapturesTouchDrags),
	  m_inputPadding(other.m_inputPadding), m_bFrozen(other.m_bFrozen), m_UpdateFunction(other.m_UpdateFunction),
	  m_bUpdateOnlyOnTweenStateChange(other.m_bUpdateOnlyOnTweenStateChange),
	  m_bHaveLastState(other.m_bHaveLastState), m_lastState(other.m_lastState), m_lastSize(other.m_lastSize),
	  m_effectColor1(other.m_effectColor1), m_effectColor2(other.m_effectColor2),
	  m_vEffectMagnitude(other.m_vEffectMagnitude), m_bVisible(other.m_bVisible),
	  m_bIsAnimating(other.m_bIsAnimating), m_fHibernateSecondsLeft(other.m_fHibernateSecondsLeft),
	  m_fShadowLengthX(other.m_fShadowLengthX), m_fShadowLengthY(other.m_fShadowLengthY),
	  m_ShadowColor(other.m_ShadowColor), m_iDrawOrder(other.m_iDrawOrder), m_BlendMode(other.m_BlendMode),
	  m_ZTestMode(other.m_ZTestMode), m_CullMode(other.m_CullMode), m_texTranslate(other.m_texTranslate),
	  m_bTextureWrapping(other.m_bTextureWrapping), m_bTextureFiltering(other.m_bTextureFiltering),
	  m_pShader(other.m_pShader), m_bClearZBuffer(other.m_bClearZBuffer), m_bZWrite(other.m_bZWrite),
	  m_fZBias(other.m_fZBias), m_bRateScaling(other.m_bRateScaling), m_Commands(other.m_Commands)
{
	ASSERT(other.m_pTempState == nullptr);
	for (ActorFrame *pWrapper : other.m_WrapperStates)
		m_WrapperStates.push_back(new ActorFrame(*pWrapper));
	for (const QueuedTween *pTween : other.m_Tweens)
		m_Tweens.push_back(new QueuedTween(*pTween));
}

Actor::~Actor()
{
	TouchActors::ForgetActor(this);
	StopTweening();
	UnsubscribeAll();
	for (ActorFrame *&pWrapper : m_WrapperStates)
	{
		delete pWrapper;
		pWrapper = nullptr;
	}
	delete m_pLuaInstance;
}

Actor *Actor::Copy() const
{
	return new Actor(*this);
}

void Actor::Swap(Actor &other)
{
	ASSERT(other.m_pTempState == nullptr);
	m_pTempState = nullptr;
	// Everything but the base's subscriptions: swap the members one by one by
	// exchanging whole copies would re-subscribe, so list them.
	using std::swap;
	swap(m_current, other.m_current);
	swap(m_start, other.m_start);
	swap(m_effectBuffer, other.m_effectBuffer);
	swap(m_pLuaInstance, other.m_pLuaInstance);
	swap(m_sName, other.m_sName);
	swap(m_sAltName, other.m_sAltName);
	swap(m_pParent, other.m_pParent);
	swap(m_pFakeParent, other.m_pFakeParent);
	swap(m_WrapperStates, other.m_WrapperStates);
	swap(m_baseRotation, other.m_baseRotation);
	swap(m_baseScale, other.m_baseScale);
	swap(m_fBaseAlpha, other.m_fBaseAlpha);
	swap(m_internalDiffuse, other.m_internalDiffuse);
	swap(m_internalGlow, other.m_internalGlow);
	swap(m_size, other.m_size);
	swap(m_Tweens, other.m_Tweens);
	swap(m_bFirstUpdate, other.m_bFirstUpdate);
	swap(m_fHorizAlign, other.m_fHorizAlign);
	swap(m_fVertAlign, other.m_fVertAlign);
	swap(m_iEffect, other.m_iEffect);
	swap(m_fSecsIntoEffect, other.m_fSecsIntoEffect);
	swap(m_fEffectDelta, other.m_fEffectDelta);
	swap(m_fEffectRampUp, other.m_fEffectRampUp);
	swap(m_fEffectHoldAtHalf, other.m_fEffectHoldAtHalf);
	swap(m_fEffectRampDown, other.m_fEffectRampDown);
	swap(m_fEffectHoldAtFull, other.m_fEffectHoldAtFull);
	swap(m_fEffectHoldAtZero, other.m_fEffectHoldAtZero);
	swap(m_fEffectOffset, other.m_fEffectOffset);
	swap(m_fEffectPeriod, other.m_fEffectPeriod);
	swap(m_EffectClock, other.m_EffectClock);
	swap(m_bTweenUsesEffectDelta, other.m_bTweenUsesEffectDelta);
	swap(m_bIgnoreTweenTimeLeft, other.m_bIgnoreTweenTimeLeft);
	swap(m_bIgnoreParentColour, other.m_bIgnoreParentColour);
	swap(m_bInputEnabled, other.m_bInputEnabled);
	swap(m_bTouchPassthrough, other.m_bTouchPassthrough);
	swap(m_bCapturesTouchDrags, other.m_bCapturesTouchDrags);
	swap(m_inputPadding, other.m_inputPadding);
	swap(m_bFrozen, other.m_bFrozen);
	swap(m_UpdateFunction, other.m_UpdateFunction);
	swap(m_bUpdateOnlyOnTweenStateChange, other.m_bUpdateOnlyOnTweenStateChange);
	swap(m_bHaveLastState, other.m_bHaveLastState);
	swap(m_lastState, other.m_lastState);
	swap(m_lastSize, other.m_lastSize);
	swap(m_effectColor1, other.m_effectColor1);
	swap(m_effectColor2, other.m_effectColor2);
	swap(m_vEffectMagnitude, other.m_vEffectMagnitude);
	swap(m_bVisible, other.m_bVisible);
	swap(m_bIsAnimating, other.m_bIsAnimating);
	swap(m_fHibernateSecondsLeft, other.m_fHibernateSecondsLeft);
	swap(m_fShadowLengthX, other.m_fShadowLengthX);
	swap(m_fShadowLengthY, other.m_fShadowLengthY);
	swap(m_ShadowColor, other.m_ShadowColor);
	swap(m_iDrawOrder, other.m_iDrawOrder);
	swap(m_BlendMode, other.m_BlendMode);
	swap(m_ZTestMode, other.m_ZTestMode);
	swap(m_CullMode, other.m_CullMode);
	swap(m_texTranslate, other.m_texTranslate);
	swap(m_bTextureWrapping, other.m_bTextureWrapping);
	swap(m_bTextureFiltering, other.m_bTextureFiltering);
	swap(m_pShader, other.m_pShader);
	swap(m_pSavedShader, other.m_pSavedShader);
	swap(m_bClearZBuffer, other.m_bClearZBuffer);
	swap(m_bZWrite, other.m_bZWrite);
	swap(m_fZBias, other.m_fZBias);
	swap(m_bRateScaling, other.m_bRateScaling);
	swap(m_Commands, other.m_Commands);
}

void Actor::InitState()
{
	StopTweening();
	m_pTempState = nullptr;
	m_baseRotation = {0, 0, 0};
	m_baseScale = {1, 1, 1};
	m_fBaseAlpha = 1;
	m_internalDiffuse = {1, 1, 1, 1};
	m_internalGlow = {0, 0, 0, 0};
	m_current.Init();
	m_start.Init();
	m_fHorizAlign = 0.5f;
	m_fVertAlign = 0.5f;
	m_iEffect = 0;
	m_fSecsIntoEffect = 0;
	m_fEffectDelta = 0;
	m_fEffectRampUp = 0.5f;
	m_fEffectHoldAtHalf = 0;
	m_fEffectRampDown = 0.5f;
	m_fEffectHoldAtFull = 0;
	m_fEffectHoldAtZero = 0;
	m_fEffectOffset = 0;
	m_fEffectPeriod = 1;
	m_EffectClock = 0;
	m_effectColor1 = {1, 1, 1, 1};
	m_effectColor2 = {1, 1, 1, 1};
	m_vEffectMagnitude = {0, 0, 10};
	m_bVisible = true;
	m_bIsAnimating = true;
	m_fHibernateSecondsLeft = 0;
	m_fShadowLengthX = m_fShadowLengthY = 0;
	m_ShadowColor = {0, 0, 0, 0.5f};
	m_iDrawOrder = 0;
	m_BlendMode = BlendMode_Normal;
	m_ZTestMode = ZTestMode_Off;
	m_CullMode = CullMode_None;
	m_texTranslate = {0, 0};
	m_bTextureWrapping = false;
	m_bTextureFiltering = true;
	m_bClearZBuffer = false;
	m_bZWrite = false;
	m_fZBias = 0;
}

void Actor::LoadFromNode(const XNode *pNode)
{
	static const std::string sCommandSuffix = "Command";
	lua_State *L = LUA->Get();
	for (const auto &[sName, pValue] : pNode->GetAttrs())
	{
		if (sName.size() >= sCommandSuffix.size() &&
			sName.compare(sName.size() - sCommandSuffix.size(), sCommandSuffix.size(), sCommandSuffix) == 0)
		{
			pValue->PushValue(L);
			AutoPtrCopyOnWrite<LuaReference> cmd(new LuaReference);
			cmd->TakeFromStack(L);
			LUA->Release(L);
			AddCommand(sName.substr(0, sName.size() - sCommandSuffix.size()), cmd, true);
			L = LUA->Get();
		}
		else if (sName == "Name")
			SetName(pValue->GetValue<std::string>());
		else if (sName == "BaseRotationX")
			m_baseRotation.x = pValue->GetValue<float>();
		else if (sName == "BaseRotationY")
			m_baseRotation.y = pValue->GetValue<float>();
		else if (sName == "BaseRotationZ")
			m_baseRotation.z = pValue->GetValue<float>();
		else if (sName == "BaseZoomX")
			m_baseScale.x = pValue->GetValue<float>();
		else if (sName == "BaseZoomY")
			m_baseScale.y = pValue->GetValue<float>();
		else if (sName == "BaseZoomZ")
			m_baseScale.z = pValue->GetValue<float>();
	}
	LUA->Release(L);

	L = LUA->Get();
	const int iTop = lua_gettop(L);
	PushSelf(L);
	lua_pushstring(L, "Init");
	lua_rawget(L, -2);
	if (lua_isfunction(L, -1))
	{
		PushSelf(L);
		if (const XNodeValue *pText = pNode->GetAttr(XNode::TextAttributeName))
			pText->PushValue(L);
		else
			lua_pushnil(L);
		std::string sError = "Error running Init: ";
		LuaRunFunctionOnStack(L, sError, 2, 0, true);
	}
	lua_settop(L, iTop);
	LUA->Release(L);

	PlayCommandNoRecurse(Message("Init"));
}

void Actor::SetParent(Actor *pParent)
{
	ASSERT(pParent != nullptr);
	m_pParent = pParent;
	lua_State *L = LUA->Get();
	const int iTop = lua_gettop(L);
	PushContext(L);
	lua_pushstring(L, "__index");
	pParent->PushContext(L);
	lua_settable(L, -3);
	lua_settop(L, iTop);
	LUA->Release(L);
}

Actor *Actor::GetRoot()
{
	Actor *p = this;
	while (p->m_pParent != nullptr)
		p = p->m_pParent;
	return p;
}

Actor *Actor::FindAncestor(const std::string &sName)
{
	for (Actor *p = this; p != nullptr; p = p->m_pParent)
		if (p->m_sName == sName)
			return p;
	return nullptr;
}

Actor *Actor::FindDescendantByName(const std::string &sName)
{
	std::vector<Actor *> level{this};
	while (!level.empty())
	{
		std::vector<Actor *> next;
		for (Actor *pActor : level)
		{
			auto *pFrame = dynamic_cast<ActorFrame *>(pActor);
			if (pFrame == nullptr)
				continue;
			const std::vector<Actor *> children = pFrame->GetChildren();
			for (Actor *pChild : children)
			{
				if (pChild->m_sName == sName)
					return pChild;
				next.push_back(pChild);
			}
		}
		level = std::move(next);
	}
	return nullptr;
}

Actor *Actor::Find(const std::string &sPath)
{
	std::vector<std::string> parts;
	size_t start = 0;
	for (;;)
	{
		const size_t slash = sPath.find('/', start);
		parts.push_back(sPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
		if (slash == std::string::npos)
			break;
		start = slash + 1;
	}

	Actor *pCurrent = this;
	bool bDescendant = false;
	for (size_t i = 0; i < parts.size() && pCurrent != nullptr; ++i)
	{
		const std::string &sPart = parts[i];
		if (sPart.empty())
		{
			if (i == 0)
				pCurrent = pCurrent->GetRoot();
			else
				bDescendant = true;
			continue;
		}
		if (sPart == ".")
			continue;
		if (sPart == "..")
			pCurrent = pCurrent->m_pParent;
		else if (sPart[0] == '~')
			pCurrent = pCurrent->FindAncestor(sPart.substr(1));
		else if (bDescendant)
			pCurrent = pCurrent->FindDescendantByName(sPart);
		else if (auto *pFrame = dynamic_cast<ActorFrame *>(pCurrent))
			pCurrent = pFrame->GetChild(sPart);
		else
			pCurrent = nullptr;
		bDescendant = false;
	}
	return pCurrent;
}

std::string Actor::GetLineage() const
{
	const char *szMangled = typeid(*this).name();
	if (*szMangled == '*')
		++szMangled;
	int iStatus = 0;
	std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(szMangled, nullptr, nullptr, &iStatus), std::free);
	const std::string sEntry =
		FormatString("<type %s> %s", iStatus == 0 && demangled ? demangled.get() : szMangled, m_sName.c_str());
	if (m_pParent == nullptr)
		return sEntry;
	return m_pParent->GetLineage() + "/" + sEntry;
}

void Actor::PushOrNil(lua_State *L, Actor *pActor)
{
	if (pActor == nullptr)
		lua_pushnil(L);
	else
		pActor->PushSelf(L);
}

void Actor::PushSelf(lua_State *L)
{
	PushSelfAs(L, "Actor");
}

void Actor::PushSelfAs(lua_State *L, const char *szClassName)
{
	// A table keeps the metatable of its first push, so the most derived class
	// must be the first one attached.
	m_pLuaInstance->PushValue(L);
	LuaBinding::AttachClassMetatable(L, szClassName, this);
}

void Actor::PushContext(lua_State *L)
{
	m_pLuaInstance->PushValue(L);
	lua_getfield(L, -1, "ctx");
	lua_remove(L, -2);
}

ActorFrame *Actor::AddWrapperState()
{
	auto *pWrapper = new ActorFrame;
	pWrapper->InitState();
	if (m_WrapperStates.empty())
		pWrapper->SetParent(this);
	else
		pWrapper->SetParent(m_WrapperStates.back());
	m_WrapperStates.push_back(pWrapper);
	return pWrapper;
}

void Actor::RemoveWrapperState(size_t i)
{
	ASSERT(i < m_WrapperStates.size());
	delete m_WrapperStates[i];
	m_WrapperStates.erase(m_WrapperStates.begin() + static_cast<std::ptrdiff_t>(i));
}

// Tweening.

ActorState &Actor::DestTweenState()
{
	return m_Tweens.empty() ? m_current : m_Tweens.back()->dest;
}

void Actor::SetDiffuse(RageColor c)
{
	for (RageColor &corner : DestTweenState().diffuse)
		corner = c;
}

void Actor::SetDiffuseAlpha(float f)
{
	for (RageColor &corner : DestTweenState().diffuse)
		corner.a = f;
}

void Actor::BeginTweening(float fSeconds, ITween *pCurve)
{
	ASSERT(fSeconds >= 0);
	if (m_Tweens.size() > 50)
	{
		ReportScriptErrorFmt("Tween overflow: \"%s\"; infinitely recursing ActorCommand?", GetLineage().c_str());
		FinishTweening();
	}
	auto *pTween = new QueuedTween;
	pTween->dest = DestTweenState();
	pTween->pCurve = pCurve;
	pTween->fTimeLeft = fSeconds;
	pTween->fDuration = fSeconds;
	m_Tweens.push_back(pTween);
}

void Actor::BeginTweening(float fSeconds, TweenType type)
{
	ASSERT(fSeconds >= 0);
	BeginTweening(fSeconds, ITween::MakeByType(type));
}

void Actor::StopTweening()
{
	for (QueuedTween *pTween : m_Tweens)
		delete pTween;
	m_Tweens.clear();
}

void Actor::FinishTweening()
{
	if (!m_Tweens.empty())
		m_current = m_Tweens.back()->dest;
	// Actor's own stop: a frame's override must not reach the children here.
	Actor::StopTweening();
}

void Actor::HurryTweening(float fFactor)
{
	for (QueuedTween *pTween : m_Tweens)
	{
		pTween->fTimeLeft *= fFactor;
		pTween->fDuration *= fFactor;
	}
}

float Actor::GetTweenTimeLeft() const
{
	float fSeconds = m_fHibernateSecondsLeft;
	for (const QueuedTween *pTween : m_Tweens)
		fSeconds += pTween->fTimeLeft;
	return fSeconds;
}

void Actor::Sleep(float fSeconds)
{
	ASSERT(fSeconds >= 0);
	BeginTweening(fSeconds, TWEEN_LINEAR);
	BeginTweening(0, TWEEN_LINEAR);
}

void Actor::QueueCommand(const std::string &sName)
{
	BeginTweening(0, TWEEN_LINEAR);
	m_Tweens.back()->sCommandName = sName;
}

void Actor::QueueCommandNoRecurse(const std::string &sName)
{
	QueueCommand(sName);
	m_Tweens.back()->bNoRecurse = true;
}

void Actor::QueueMessage(const std::string &sName)
{
	QueueCommand("!" + sName);
}

void Actor::QueueFunction(const LuaReference &function)
{
	BeginTweening(0, TWEEN_LINEAR);
	m_Tweens.back()->function = AutoPtrCopyOnWrite<LuaReference>(new LuaReference(function));
}

void Actor::QueueNextFrame()
{
	BeginTweening(0, TWEEN_LINEAR);
	QueuedTween *pTween = m_Tweens.back();
	pTween->bWaitForNextFrame = true;
	if (m_Tweens.size() == 1)
		pTween->iFrameStamp = ScreenManagerFrameCounter;
}

void Actor::UpdateTweening(float fSeconds)
{
	if (fSeconds < 0)
	{
		if (m_Tweens.empty())
			return;
		QueuedTween &front = *m_Tweens.front();
		front.fTimeLeft += std::fabs(fSeconds);
		const float fEased = front.pCurve->Tween(1 - front.fTimeLeft / front.fDuration);
		ActorState::MakeWeightedAverage(m_current, m_start, front.dest, fEased);
		OnTweenProgress(fEased);
		return;
	}

	while (fSeconds > 0 && !m_Tweens.empty())
	{
		QueuedTween *pFront = m_Tweens.front();
		if (pFront->bWaitForNextFrame)
		{
			if (pFront->iFrameStamp == -1)
			{
				pFront->iFrameStamp = ScreenManagerFrameCounter;
				return;
			}
			if (pFront->iFrameStamp == ScreenManagerFrameCounter)
				return;
		}

		const float fTimeLeftBefore = pFront->fTimeLeft;
		const bool bStarting = fTimeLeftBefore == pFront->fDuration;
		const std::string sCommand = pFront->sCommandName;
		const bool bNoRecurse = pFront->bNoRecurse;
		const AutoPtrCopyOnWrite<LuaReference> function = pFront->function;
		const float fUsed = std::min(fSeconds, fTimeLeftBefore);
		pFront->fTimeLeft -= fUsed;
		fSeconds -= fUsed;

		if (bStarting)
		{
			m_start = m_current;
			OnTweenStart();
		}
		if (pFront->fTimeLeft != 0)
		{
			const float fEased = pFront->pCurve->Tween(1 - pFront->fTimeLeft / pFront->fDuration);
			ActorState::MakeWeightedAverage(m_current, m_start, pFront->dest, fEased);
			OnTweenProgress(fEased);
		}
		else
		{
			m_current = pFront->dest;
			delete pFront;
			m_Tweens.erase(m_Tweens.begin());
			OnTweenEnd();
		}

		if (!bStarting)
			continue;
		if (function.IsSet())
		{
			lua_State *L = LUA->Get();
			function->PushValue(L);
			PushSelf(L);
			std::string sError = "Error running queued function: ";
			LuaRunFunctionOnStack(L, sError, 1, 0, true);
			LUA->Release(L);
		}
		if (!sCommand.empty())
		{
			if (sCommand[0] != '!')
			{
				const Message msg(sCommand);
				if (bNoRecurse)
					PlayCommandNoRecurse(msg);
				else
					HandleMessage(msg);
			}
			else if (MESSAGEMAN != nullptr)
				MESSAGEMAN->Broadcast(sCommand.substr(1));
		}
	}
}

void Actor::Update(float fDeltaTime)
{
	const float fRate = GameLoop::GetUpdateRate();
	if (fRate != 1 && !m_bRateScaling && fRate != 0)
		fDeltaTime *= 1 / fRate;
	ASSERT_M(fDeltaTime >= 0, FormatString("DeltaTime: %f", fDeltaTime));
	if (m_bFrozen)
		return;
	if (m_fHibernateSecondsLeft > 0)
	{
		m_fHibernateSecondsLeft -= fDeltaTime;
		if (m_fHibernateSecondsLeft > 0)
			return;
		fDeltaTime = -m_fHibernateSecondsLeft;
		m_fHibernateSecondsLeft = 0;
	}
	for (ActorFrame *pWrapper : m_WrapperStates)
		pWrapper->Update(fDeltaTime);
	UpdateInternal(fDeltaTime);
	if (m_UpdateFunction.IsSet() && !m_UpdateFunction.HoldsNil())
		RunUpdateFunction(fDeltaTime);
}

void Actor::UpdateInternal(float fDeltaTime)
{
	m_bFirstUpdate = false;
	AdvanceEffectClock(fDeltaTime);
	if (m_iEffect == spin)
	{
		float *rotations[3] = {&m_current.fRotationX, &m_current.fRotationY, &m_current.fRotationZ};
		const float magnitudes[3] = {m_vEffectMagnitude.x, m_vEffectMagnitude.y, m_vEffectMagnitude.z};
		for (int i = 0; i < 3; ++i)
		{
			float r = *rotations[i] + magnitudes[i] * m_fEffectDelta;
			if (r < 0)
				r += 360 * std::trunc(-r / 360 + 1);
			*rotations[i] = std::fmod(r, 360.0f);
		}
	}
	UpdateTweening(m_bTweenUsesEffectDelta ? m_fEffectDelta : fDeltaTime);
}

void Actor::RunUpdateFunction(float fDeltaTime)
{
	if (m_bUpdateOnlyOnTweenStateChange)
	{
		if (m_bHaveLastState && m_current == m_lastState && m_size.x == m_lastSize.x && m_size.y == m_lastSize.y)
			return;
		m_lastState = m_current;
		m_lastSize = m_size;
	}
	m_bHaveLastState = true;
	lua_State *L = LUA->Get();
	m_UpdateFunction.PushValue(L);
	PushSelf(L);
	lua_pushnumber(L, fDeltaTime);
	std::string sError;
	if (!LuaRunFunctionOnStack(L, sError, 2, 0, false))
		ReportScriptError("Error running update callback of " + GetLineage() + ": " + sError, "LUA_ERROR");
	LUA->Release(L);
}

// Drawing.

namespace
{
	bool IsDrawnStateVisible(const ActorState &s)
	{
		for (const RageColor &c : s.diffuse)
			if (c.a > 0)
				return true;
		return s.glow.a > 0;
	}

	// Whether an actor may draw at all this frame.
	bool MayDraw(Actor &actor)
	{
		return actor.GetVisible() && actor.GetHibernate() <= 0 && !actor.ShouldSkipDraw();
	}
}

Preference<bool> Actor::g_bShowMasks("ShowMasks", false);

void Actor::Draw()
{
	// Nothing to draw on before the renderer exists.
	if (!MayDraw(*this) || DISPLAY == nullptr)
		return;

	bool bFakeParentBegun = false;
	if (m_pFakeParent != nullptr)
	{
		if (!MayDraw(*m_pFakeParent))
			return;
		m_pFakeParent->ComputeDrawnState();
		if (!IsDrawnStateVisible(*m_pFakeParent->m_pTempState))
		{
			m_pFakeParent->AfterDraw();
			m_pFakeParent->m_pTempState = nullptr;
			return;
		}
		m_pFakeParent->BeginDraw();
		bFakeParentBegun = true;
	}

	// Wrappers from the outermost in; iBegun counts those begun from the outside.
	size_t iBegun = 0;
	Actor *pComputedNotBegun = nullptr;
	bool bStopped = false;
	for (size_t i = m_WrapperStates.size(); i-- > 0;)
	{
		Actor *pWrapper = static_cast<Actor *>(m_WrapperStates[i]);
		if (!MayDraw(*pWrapper))
		{
			bStopped = true;
			break;
		}
		pWrapper->ComputeDrawnState();
		if (!IsDrawnStateVisible(*pWrapper->m_pTempState))
		{
			pComputedNotBegun = pWrapper;
			bStopped = true;
			break;
		}
		pWrapper->BeginDraw();
		++iBegun;
		Actor *pInner = i > 0 ? static_cast<Actor *>(m_WrapperStates[i - 1]) : this;
		pInner->m_internalDiffuse = pWrapper->m_pTempState->diffuse[0];
		pInner->m_internalGlow = pWrapper->m_pTempState->glow;
	}

	if (!bStopped)
	{
		ComputeDrawnState();
		ASSERT(m_pTempState != nullptr);
		if (IsDrawnStateVisible(*m_pTempState))
		{
			BeginDraw();
			DrawPrimitives();
			EndDraw();
		}
		AfterDraw();
	}
	if (pComputedNotBegun != nullptr)
	{
		pComputedNotBegun->AfterDraw();
		pComputedNotBegun->m_pTempState = nullptr;
	}
	// Undo the begun wrappers, innermost first.
	const size_t iFirstBegun = m_WrapperStates.size() - iBegun;
	for (size_t i = iFirstBegun; i < m_WrapperStates.size(); ++i)
	{
		Actor *pWrapper = static_cast<Actor *>(m_WrapperStates[i]);
		pWrapper->EndDraw();
		pWrapper->AfterDraw();
		pWrapper->m_pTempState = nullptr;
	}
	if (bFakeParentBegun)
	{
		m_pFakeParent->EndDraw();
		m_pFakeParent->AfterDraw();
		m_pFakeParent->m_pTempState = nullptr;
	}
	m_pTempState = nullptr;
}

void Actor::ComputeDrawnState()
{
	m_pTempState = &m_current;
	auto useBuffer = [this] {
		if (m_pTempState != &m_effectBuffer)
		{
			m_effectBuffer = m_current;
			m_pTempState = &m_effectBuffer;
		}
	};
	if (m_iEffect != 0)
	{
		useBuffer();
		ApplyEffect(m_effectBuffer);
	}
	if (m_fBaseAlpha != 1)
		m_internalDiffuse.a *= m_fBaseAlpha;
	const RageColor &d = m_internalDiffuse;
	if (d.r != 1 || d.g != 1 || d.b != 1 || d.a != 1)
	{
		useBuffer();
		for (RageColor &c : m_effectBuffer.diffuse)
		{
			c.r *= d.r;
			c.g *= d.g;
			c.b *= d.b;
			c.a *= d.a;
		}
	}
	if (m_internalGlow.a > 0)
	{
		useBuffer();
		RageColor &g = m_effectBuffer.glow;
		const RageColor &i = m_internalGlow;
		g = {i.r + g.r - i.r * g.r, i.g + g.g - i.g * g.g, i.b + g.b - i.b * g.b, i.a + g.a - i.a * g.a};
	}
}

namespace
{
	float g_fMusicSeconds = 0, g_fSongBeat = 0, g_fMusicSecondsNoOffset = 0, g_fSongBeatNoOffset = 0;
	float g_fCabinetLights[NUM_CabinetLight] = {};
	float g_fPlayerBeat[2] = {}, g_fPlayerBeatNoOffset[2] = {};
	constexpr float PI = 3.1415927f;
}

void Actor::SetMusicClocks(float fMusicSeconds, float fSongBeat, float fMusicSecondsNoOffset, float fSongBeatNoOffset)
{
	g_fMusicSeconds = fMusicSeconds;
	g_fSongBeat = fSongBeat;
	g_fMusicSecondsNoOffset = fMusicSecondsNoOffset;
	g_fSongBeatNoOffset = fSongBeatNoOffset;
}

void Actor::SetCabinetLightClock(int iLightNumber, float fValue)
{
	ASSERT(iLightNumber < NUM_CabinetLight);
	g_fCabinetLights[iLightNumber] = fValue;
}

void Actor::SetPlayerBeatClock(int iPlayer, float fBeat, float fBeatNoOffset)
{
	ASSERT(iPlayer >= 0 && iPlayer < 2);
	g_fPlayerBeat[iPlayer] = fBeat;
	g_fPlayerBeatNoOffset[iPlayer] = fBeatNoOffset;
}

void Actor::AdvanceEffectClock(float fDeltaTime)
{
	float fValue;
	switch (m_EffectClock)
	{
	case CLOCK_TIMER:
		m_fSecsIntoEffect += fDeltaTime;
		m_fEffectDelta = fDeltaTime;
		if (m_fEffectPeriod < m_fSecsIntoEffect)
			m_fSecsIntoEffect -= m_fEffectPeriod;
		return;
	case CLOCK_TIMER_GLOBAL: fValue = static_cast<float>(GetTimeSinceStart()); break;
	case CLOCK_BGM_TIME: fValue = g_fMusicSeconds; break;
	case CLOCK_BGM_BEAT: fValue = g_fSongBeat; break;
	case CLOCK_BGM_TIME_NO_OFFSET: fValue = g_fMusicSecondsNoOffset; break;
	case CLOCK_BGM_BEAT_NO_OFFSET: fValue = g_fSongBeatNoOffset; break;
	default:
		if (m_EffectClock < CLOCK_LIGHT_1 || m_EffectClock >= CLOCK_LIGHT_1 + NUM_CabinetLight)
			return;
		fValue = g_fCabinetLights[m_EffectClock - CLOCK_LIGHT_1];
		break;
	}
	m_fEffectDelta = fValue - m_fSecsIntoEffect;
	m_fSecsIntoEffect = fValue;
}

void Actor::SetEffect(int iEffect)
{
	if (m_iEffect != iEffect)
	{
		m_iEffect = iEffect;
		m_fSecsIntoEffect = 0;
	}
}

void Actor::SetEffectPeriod(float fSeconds)
{
	ASSERT(fSeconds > 0);
	m_fEffectRampUp = m_fEffectRampDown = fSeconds / 2;
	m_fEffectHoldAtHalf = m_fEffectHoldAtFull = m_fEffectHoldAtZero = 0;
	m_fEffectPeriod = fSeconds;
}

// The colour effects: one kind, its period and the two colours it moves between.
void Actor::SetColorEffect(int iEffect, float fPeriod, const RageColor &c1, const RageColor &c2)
{
	ASSERT_M(fPeriod > 0, "fEffectPeriodSeconds > 0");
	SetEffect(iEffect);
	SetEffectPeriod(fPeriod);
	m_effectColor1 = c1;
	m_effectColor2 = c2;
}

void Actor::SetEffectDiffuseBlink(float fPeriod, const RageColor &c1, const RageColor &c2)
{
	SetColorEffect(diffuse_blink, fPeriod, c1, c2);
}

void Actor::SetEffectDiffuseShift(float fPeriod, const RageColor &c1, const RageColor &c2)
{
	SetColorEffect(diffuse_shift, fPeriod, c1, c2);
}

void Actor::SetEffectDiffuseRamp(float fPeriod, const RageColor &c1, const RageColor &c2)
{
	SetColorEffect(diffuse_ramp, fPeriod, c1, c2);
}

void Actor::SetEffectGlowBlink(float fPeriod, const RageColor &c1, const RageColor &c2)
{
	SetColorEffect(glow_blink, fPeriod, c1, c2);
}

void Actor::SetEffectGlowShift(float fPeriod, const RageColor &c1, const RageColor &c2)
{
	SetColorEffect(glow_shift, fPeriod, c1, c2);
}

void Actor::SetEffectGlowRamp(float fPeriod, const RageColor &c1, const RageColor &c2)
{
	SetColorEffect(glow_ramp, fPeriod, c1, c2);
}

void Actor::SetEffectRainbow(float fPeriod)
{
	ASSERT_M(fPeriod > 0, "fEffectPeriodSeconds > 0");
	SetEffect(rainbow);
	SetEffectPeriod(fPeriod);
}

void Actor::SetEffectWag(float fPeriod, const Vector3 &magnitude)
{
	ASSERT(fPeriod > 0);
	SetEffect(wag);
	SetEffectPeriod(fPeriod);
	m_vEffectMagnitude = magnitude;
}

void Actor::SetEffectBounce(float fPeriod, const Vector3 &magnitude)
{
	ASSERT(fPeriod > 0);
	m_iEffect = bounce;
	m_fSecsIntoEffect = 0;
	SetEffectPeriod(fPeriod);
	m_vEffectMagnitude = magnitude;
}

void Actor::SetEffectBob(float fPeriod, const Vector3 &magnitude)
{
	ASSERT(fPeriod > 0);
	if (m_iEffect != bob || m_fEffectPeriod != fPeriod)
	{
		m_iEffect = bob;
		m_fSecsIntoEffect = 0;
		SetEffectPeriod(fPeriod);
	}
	m_vEffectMagnitude = magnitude;
}

void Actor::SetEffectPulse(float fPeriod, float fMinZoom, float fMaxZoom)
{
	ASSERT(fPeriod > 0);
	m_iEffect = pulse;
	SetEffectPeriod(fPeriod);
	m_vEffectMagnitude.x = fMinZoom;
	m_vEffectMagnitude.y = fMaxZoom;
}

void Actor::SetEffectSpin(const Vector3 &magnitude)
{
	m_iEffect = spin;
	m_vEffectMagnitude = magnitude;
}

void Actor::SetEffectVibrate(const Vector3 &magnitude)
{
	m_iEffect = vibrate;
	m_vEffectMagnitude = magnitude;
}

namespace
{
	bool CheckEffectTimings(const float t[5], std::string &sError)
	{
		// t: ramp to half, hold at half, ramp to full, hold at full, hold at zero.
		for (int i = 0; i < 5; ++i)
			if (!(t[i] >= 0) || !std::isfinite(t[i]))
			{
				sError = FormatString("Effect timings (%f,%f,%f,%f,%f) must not be negative;", t[0], t[1], t[2], t[4], t[3]);
				return false;
			}
		if (t[0] == 0 && t[1] == 0 && t[2] == 0 && t[3] == 0 && t[4] == 0)
		{
			sError = "Effect timings (0,0,0,0,0) must not all be zero;";
			return false;
		}
		return true;
	}
}

bool Actor::SetEffectTiming(float fRampToHalf, float fHoldAtHalf, float fRampToFull, float fHoldAtFull,
	float fHoldAtZero, std::string &sError)
{
	const float t[5] = {fRampToHalf, fHoldAtHalf, fRampToFull, fHoldAtFull, fHoldAtZero};
	if (!CheckEffectTimings(t, sError))
		return false;
	m_fEffectRampUp = fRampToHalf;
	m_fEffectHoldAtHalf = fHoldAtHalf;
	m_fEffectRampDown = fRampToFull;
	m_fEffectHoldAtFull = fHoldAtFull;
	m_fEffectHoldAtZero = fHoldAtZero;
	RecomputeEffectPeriod();
	return true;
}

bool Actor::SetEffectHoldAtFull(float fHoldAtFull, std::string &sError)
{
	return SetEffectTiming(m_fEffectRampUp, m_fEffectHoldAtHalf, m_fEffectRampDown, fHoldAtFull, m_fEffectHoldAtZero,
		sError);
}

void Actor::RecomputeEffectPeriod()
{
	m_fEffectPeriod = m_fEffectRampUp + m_fEffectHoldAtHalf + m_fEffectRampDown + m_fEffectHoldAtFull + m_fEffectHoldAtZero;
}

void Actor::SetEffectClockString(const std::string &sName)
{
	static const std::pair<const char *, int> clocks[] = {{"timer", CLOCK_TIMER}, {"timerglobal", CLOCK_TIMER_GLOBAL},
		{"music", CLOCK_BGM_TIME}, {"beat", CLOCK_BGM_BEAT}, {"bgm", CLOCK_BGM_BEAT},
		{"musicnooffset", CLOCK_BGM_TIME_NO_OFFSET}, {"beatnooffset", CLOCK_BGM_BEAT_NO_OFFSET}};
	for (const auto &[szName, iClock] : clocks)
		if (strcasecmp(sName.c_str(), szName) == 0)
		{
			m_EffectClock = iClock;
			return;
		}
	const CabinetLight light = StringToCabinetLight(sName);
	if (light == CabinetLight_Invalid || light >= NUM_CabinetLight)
	{
		ReportScriptErrorFmt("String '%s' is not an effect clock string or the name of a cabinet light.", sName.c_str());
		return;
	}
	m_EffectClock = CLOCK_LIGHT_1 + light;
}

void Actor::ApplyEffect(ActorState &b)
{
	ASSERT_M(m_fEffectPeriod > 0, "fTotalPeriod > 0");
	const float p = m_fEffectPeriod;
	const float t = std::fmod(std::fmod(m_fSecsIntoEffect + m_fEffectOffset, p) + p, p);
	const float R1 = m_fEffectRampUp, H1 = R1 + m_fEffectHoldAtHalf, R2 = H1 + m_fEffectRampDown,
		    H2 = R2 + m_fEffectHoldAtFull;
	float fThrough, fBetween;
	bool bRamp = false;
	if (t < R1)
	{
		fThrough = 0.5f * t / R1;
		bRamp = true;
	}
	else if (t < H1)
	{
		fThrough = 0.5f;
		fBetween = 0;
	}
	else if (t < R2)
	{
		fThrough = 0.5f + 0.5f * (t - H1) / (R2 - H1);
		bRamp = true;
	}
	else if (t < H2)
		fThrough = fBetween = 1;
	else
	{
		fThrough = 0;
		fBetween = 1;
	}
	if (bRamp)
	{
		ASSERT_M(fThrough >= 0 && fThrough <= 1, FormatString("PercentThroughEffect: %f", fThrough));
		fBetween = 0.5f + 0.5f * std::sin((fThrough + 0.25f) * 2 * PI);
		ASSERT_M(fBetween >= 0 && fBetween <= 1,
			FormatString("PercentBetweenColors: %f, PercentThroughEffect: %f", fBetween, fThrough));
	}

	const float a = b.diffuse[0].a;
	auto mix = [](const RageColor &c1, const RageColor &c2, float f) {
		return RageColor(c1.r * f + c2.r * (1 - f), c1.g * f + c2.g * (1 - f), c1.b * f + c2.b * (1 - f),
			c1.a * f + c2.a * (1 - f));
	};
	auto setDiffuse = [&](RageColor c) {
		c.a *= a;
		for (RageColor &corner : b.diffuse)
			corner = c;
	};
	auto setGlow = [&](RageColor c) {
		c.a *= a;
		b.glow = c;
	};
	const Vector3 &m = m_vEffectMagnitude;
	switch (m_iEffect)
	{
	case diffuse_blink: setDiffuse(fThrough > 0.5f ? m_effectColor1 : m_effectColor2); break;
	case diffuse_shift: setDiffuse(mix(m_effectColor1, m_effectColor2, fBetween)); break;
	case diffuse_ramp: setDiffuse(mix(m_effectColor1, m_effectColor2, fThrough)); break;
	case glow_blink: setGlow(fThrough > 0.5f ? m_effectColor1 : m_effectColor2); break;
	case glow_shift: setGlow(mix(m_effectColor1, m_effectColor2, fBetween)); break;
	case glow_ramp: setGlow(mix(m_effectColor1, m_effectColor2, fThrough)); break;
	case rainbow:
	{
		const float w = 2 * PI * fBetween;
		b.diffuse[0].r = 0.5f + 0.5f * std::cos(w);
		b.diffuse[0].g = 0.5f + 0.5f * std::cos(w + 2.0943952f);
		b.diffuse[0].b = 0.5f + 0.5f * std::cos(w + 4.1887903f);
		b.diffuse[1] = b.diffuse[2] = b.diffuse[3] = b.diffuse[0];
		break;
	}
	case wag:
	{
		const float s = std::sin(2 * PI * fThrough);
		b.fRotationX += m.x * s;
		b.fRotationY += m.y * s;
		b.fRotationZ += m.z * s;
		break;
	}
	case bounce:
	case bob:
	{
		const float s = std::sin((m_iEffect == bounce ? PI : 2 * PI) * fThrough);
		b.fX += m.x * s;
		b.fY += m.y * s;
		b.fZ += m.z * s;
		break;
	}
	case pulse:
	{
		const float s = std::sin(PI * fThrough);
		const float k = m.x + (m.y - m.x) * s;
		const RageColor &c1 = m_effectColor1, &c2 = m_effectColor2;
		b.fZoomX *= k * (c1.r + (c2.r - c1.r) * s);
		b.fZoomY *= k * (c1.g + (c2.g - c1.g) * s);
		b.fZoomZ *= k * (c1.b + (c2.b - c1.b) * s);
		break;
	}
	case spin: break;
	case vibrate:
	{
		const float fZoom = DestTweenState().fZoomX;
		float *axes[3] = {&b.fX, &b.fY, &b.fZ};
		const float mags[3] = {m.x, m.y, m.z};
		for (int i = 0; i < 3; ++i)
		{
			const uint64_t lo = RandomSource(), hi = RandomSource();
			const double u = static_cast<double>(lo + (hi << 32)) * 0x1p-64;
			const float fFactor = u >= 1 ? 1.0f : static_cast<float>(2 * u - 1);
			*axes[i] += mags[i] * fFactor * fZoom;
		}
		break;
	}
	default: FAIL_M(FormatString("Invalid effect: %i", m_iEffect));
	}
}

void Actor::AfterDraw()
{
	m_internalDiffuse = {1, 1, 1, 1};
	m_internalGlow.a = 0;
}

void Actor::BeginDraw()
{
	ASSERT(m_pTempState != nullptr);
	const ActorState &s = *m_pTempState;
	DISPLAY->PushMatrix();
	if (s.fX != 0 || s.fY != 0 || s.fZ != 0)
	{
		Matrix4 m;
		MatrixTranslation(m, s.fX, s.fY, s.fZ);
		DISPLAY->PreMultMatrix(m);
	}
	const float fRotX = s.fRotationX + m_baseRotation.x, fRotY = s.fRotationY + m_baseRotation.y,
		    fRotZ = s.fRotationZ + m_baseRotation.z;
	if (fRotX != 0 || fRotY != 0 || fRotZ != 0)
	{
		Matrix4 m;
		MatrixRotationXYZ(m, fRotX, fRotY, fRotZ);
		DISPLAY->PreMultMatrix(m);
	}
	const float fScaleX = s.fZoomX * m_baseScale.x, fScaleY = s.fZoomY * m_baseScale.y,
		    fScaleZ = s.fZoomZ * m_baseScale.z;
	if (fScaleX != 1 || fScaleY != 1 || fScaleZ != 1)
	{
		Matrix4 m;
		MatrixScaling(m, fScaleX, fScaleY, fScaleZ);
		DISPLAY->PreMultMatrix(m);
	}
	if (m_fHorizAlign != 0.5f || m_fVertAlign != 0.5f)
	{
		Matrix4 m;
		MatrixTranslation(m, m_size.x * (0.5f - m_fHorizAlign), m_size.y * (0.5f - m_fVertAlign), 0);
		DISPLAY->PreMultMatrix(m);
	}
	if (s.quat.x != 0 || s.quat.y != 0 || s.quat.z != 0 || s.quat.w != 1)
	{
		Matrix4 m;
		MatrixFromQuaternion(m, s.quat);
		DISPLAY->PostMultMatrix(m);
	}
	if (s.fSkewX != 0)
		DISPLAY->SkewX(s.fSkewX);
	if (s.fSkewY != 0)
		DISPLAY->SkewY(s.fSkewY);
	if (m_texTranslate.x != 0 || m_texTranslate.y != 0)
	{
		DISPLAY->PushTextureMatrix();
		DISPLAY->TextureTranslate(m_texTranslate.x, m_texTranslate.y);
	}
	if (m_pShader != nullptr)
	{
		m_pSavedShader = DISPLAY->GetShader();
		DISPLAY->SetShader(m_pShader);
	}
}

void Actor::EndDraw()
{
	DISPLAY->PopMatrix();
	if (m_texTranslate.x != 0 || m_texTranslate.y != 0)
		DISPLAY->PopTextureMatrix();
	if (m_pShader != nullptr)
	{
		DISPLAY->SetShader(m_pSavedShader);
		m_pSavedShader = nullptr;
	}
}

void Actor::ApplyRenderStates()
{
	const bool bMask = m_BlendMode == BlendMode_NoEffect;
	if (!(bMask && g_bShowMasks.Get()))
		DISPLAY->SetBlendMode(m_BlendMode);
	DISPLAY->SetZWrite(m_bZWrite);
	DISPLAY->SetZTestMode(m_ZTestMode);
	DISPLAY->SetZBias(m_fZBias == 0 && bMask ? 1 : m_fZBias);
	if (m_bClearZBuffer)
		DISPLAY->ClearZBufferNow();
	DISPLAY->SetCullMode(m_CullMode);
}

void Actor::ApplyTextureStates()
{
	DISPLAY->SetTextureWrapping(0, m_bTextureWrapping);
	DISPLAY->SetTextureFiltering(0, m_bTextureFiltering);
}

// Geometry.

Actor::Transform2D Actor::Transform2D::After(const Transform2D &inner) const
{
	Transform2D out;
	out.m00 = m00 * inner.m00 + m01 * inner.m10;
	out.m01 = m00 * inner.m01 + m01 * inner.m11;
	out.m10 = m10 * inner.m00 + m11 * inner.m10;
	out.m11 = m10 * inner.m01 + m11 * inner.m11;
	out.tx = m00 * inner.tx + m01 * inner.ty + tx;
	out.ty = m10 * inner.tx + m11 * inner.ty + ty;
	return out;
}

Actor::Transform2D Actor::GetLocalTransform(bool bWithAlignment) const
{
	const float fTheta = (m_current.fRotationZ + m_baseRotation.z) * 3.1415927f / 180;
	const float sx = m_current.fZoomX * m_baseScale.x, sy = m_current.fZoomY * m_baseScale.y;
	Transform2D t;
	t.m00 = sx * std::cos(fTheta);
	t.m01 = -sy * std::sin(fTheta);
	t.m10 = sx * std::sin(fTheta);
	t.m11 = sy * std::cos(fTheta);
	t.tx = m_current.fX;
	t.ty = m_current.fY;
	if (bWithAlignment)
	{
		const float ax = m_size.x * (0.5f - m_fHorizAlign), ay = m_size.y * (0.5f - m_fVertAlign);
		t.tx += t.m00 * ax + t.m01 * ay;
		t.ty += t.m10 * ax + t.m11 * ay;
	}
	return t;
}

namespace
{
	// The actor's transform inside every ancestor's.
	Actor::Transform2D ComposeToScreen(const Actor &actor, bool bWithAlignment)
	{
		Actor::Transform2D t = actor.GetLocalTransform(bWithAlignment);
		for (const Actor *p = actor.GetParent(); p != nullptr; p = p->GetParent())
			t = p->GetLocalTransform(true).After(t);
		return t;
	}
}

bool Actor::ScreenToLocal(float fScreenX, float fScreenY, float &fX, float &fY) const
{
	const Transform2D t = ComposeToScreen(*this, false);
	const float fDet = t.m00 * t.m11 - t.m01 * t.m10;
	if (std::fabs(fDet) < 1e-6f)
		return false;
	const float dx = fScreenX - t.tx, dy = fScreenY - t.ty;
	fX = (t.m11 * dx - t.m01 * dy) / fDet;
	fY = (-t.m10 * dx + t.m00 * dy) / fDet;
	return true;
}

void Actor::LocalToScreen(float fX, float fY, float &fScreenX, float &fScreenY) const
{
	ComposeToScreen(*this, false).Apply(fX, fY, fScreenX, fScreenY);
}

bool Actor::IsLocalPointInside(float fX, float fY) const
{
	const float w = m_size.x, h = m_size.y, px = m_inputPadding.x, py = m_inputPadding.y;
	return -w * m_fHorizAlign - px <= fX && fX <= (1 - m_fHorizAlign) * w + px && -h * m_fVertAlign - py <= fY &&
		fY <= (1 - m_fVertAlign) * h + py;
}

namespace
{
	struct RectAccumulator
	{
		bool bFound = false;
		float fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
		void Add(float x, float y)
		{
			if (!bFound)
			{
				fLeft = fRight = x;
				fTop = fBottom = y;
				bFound = true;
				return;
			}
			fLeft = std::min(fLeft, x);
			fRight = std::max(fRight, x);
			fTop = std::min(fTop, y);
			fBottom = std::max(fBottom, y);
		}
	};

	void VisitForRect(const Actor &a, const Actor::Transform2D &t, bool bRoot, RectAccumulator &acc)
	{
		if (!a.GetVisible() || (!bRoot && a.GetCurrentState().diffuse[0].a <= 0))
			return;
		if (const auto *pFrame = dynamic_cast<const ActorFrame *>(&a))
		{
			const std::vector<Actor *> children = pFrame->GetChildren();
			for (const Actor *pChild : children)
				VisitForRect(*pChild, t.After(pChild->GetLocalTransform(true)), false, acc);
			return;
		}
		const float w = a.GetUnzoomedWidth(), h = a.GetUnzoomedHeight();
		if (w <= 0 || h <= 0)
			return;
		const ActorState &s = a.GetCurrentState();
		if (w == 1 && h == 1 && s.fZoomX * a.GetBaseZoom().x == 1 && s.fZoomY * a.GetBaseZoom().y == 1)
			return;
		const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
		for (const auto &c : corners)
		{
			float x, y;
			t.Apply(c[0], c[1], x, y);
			acc.Add(x, y);
		}
	}
}

bool Actor::GetScreenRect(float &fLeft, float &fTop, float &fRight, float &fBottom) const
{
	RectAccumulator acc;
	VisitForRect(*this, ComposeToScreen(*this, true), true, acc);
	if (!acc.bFound)
		return false;
	fLeft = acc.fLeft;
	fTop = acc.fTop;
	fRight = acc.fRight;
	fBottom = acc.fBottom;
	return true;
}

bool Actor::IsOverPoint(float fX, float fY) const
{
	float l, t, r, b;
	return GetScreenRect(l, t, r, b) && l <= fX && fX <= r && t <= fY && fY <= b;
}

void Actor::GetLocalRect(bool bUseCurrent, float &fLeft, float &fTop, float &fRight, float &fBottom)
{
	const ActorState &s = bUseCurrent || m_Tweens.empty() ? m_current : DestTweenState();
	const float w = std::fabs(m_size.x * m_baseScale.x * s.fZoomX), h = std::fabs(m_size.y * m_baseScale.y * s.fZoomY);
	fLeft = s.fX - m_fHorizAlign * w;
	fTop = s.fY - m_fVertAlign * h;
	fRight = fLeft + w;
	fBottom = fTop + h;
}

bool Actor::TakesTouchInput() const
{
	if (m_bCapturesTouchDrags || TakesRawTouch())
		return true;
	for (const char *szName : {"TouchDown", "TouchUp", "TouchMove", "Tapped"})
		if (HasCommand(szName))
			return true;
	return false;
}

void Actor::StretchTo(float fLeft, float fTop, float fRight, float fBottom)
{
	ActorState &dest = DestTweenState();
	dest.fX = (fLeft + fRight) / 2;
	dest.fY = (fTop + fBottom) / 2;
	dest.fZoomX = (fRight - fLeft) / m_size.x;
	dest.fZoomY = (fBottom - fTop) / m_size.y;
}

void Actor::ScaleToRect(float fLeft, float fTop, float fRight, float fBottom, int iMode)
{
	ActorState &dest = DestTweenState();
	const float dx = fRight - fLeft, dy = fBottom - fTop;
	if (dx < 0)
		dest.fRotationY = 180;
	if (dy < 0)
		dest.fRotationX = 180;
	const float rx = std::fabs(dx / m_size.x), ry = std::fabs(dy / m_size.y);
	const float fZoom = iMode == 0 ? std::min(rx, ry) : std::max(rx, ry);
	dest.fZoomX = dest.fZoomY = dest.fZoomZ = fZoom;
	dest.fX = fLeft + dx * m_fHorizAlign;
	dest.fY = fTop + dy * m_fVertAlign;
}

// Commands.

void Actor::AddCommand(const std::string &sName, const AutoPtrCopyOnWrite<LuaReference> &cmd, bool bWarnIfDuplicate)
{
	if (bWarnIfDuplicate && HasCommand(sName))
		ReportScriptError(GetLineage() + "'s command '" + sName + "' defined twice", "COMMAND_DEFINED_TWICE");
	static const std::string sSuffix = "Message";
	if (sName.size() >= sSuffix.size() && sName.compare(sName.size() - sSuffix.size(), sSuffix.size(), sSuffix) == 0)
	{
		// Stored under the message's own name, so a broadcast finds it.
		const std::string sMessage = sName.substr(0, sName.size() - sSuffix.size());
		if (!MessageManager::IsSubscribedToMessage(this, sMessage))
			SubscribeToMessage(sMessage);
		m_Commands[sMessage] = cmd;
		return;
	}
	m_Commands[sName] = cmd;
}

const LuaReference *Actor::GetCommand(const std::string &sName) const
{
	auto it = m_Commands.find(sName);
	if (it == m_Commands.end() || !it->second.IsSet())
		return nullptr;
	return it->second.Get();
}

void Actor::HandleMessage(const Message &msg)
{
	PlayCommandNoRecurse(msg);
}

void Actor::PlayCommandNoRecurse(const Message &msg)
{
	const LuaReference *pCmd = GetCommand(msg.GetName());
	if (pCmd == nullptr || !pCmd->IsSet() || pCmd->HoldsNil())
		return;
	RunCommands(*pCmd, &msg.GetParamTable());
}

void Actor::RunCommands(const LuaReference &cmd, const LuaReference *pParams)
{
	if (!cmd.IsSet() || cmd.HoldsNil())
	{
		ReportScriptErrorFmt("RunCommands: commands for %s are unset or nil", GetLineage().c_str());
		return;
	}
	lua_State *L = LUA->Get();
	cmd.PushValue(L);
	if (lua_isnil(L, -1))
	{
		lua_pop(L, 1);
		ReportScriptErrorFmt("RunCommands: Error compiling commands for %s", GetLineage().c_str());
		LUA->Release(L);
		return;
	}
	PushSelf(L);
	if (pParams != nullptr)
		pParams->PushValue(L);
	else
		lua_pushnil(L);
	std::string sError = "Error playing command:";
	LuaRunFunctionOnStack(L, sError, 2, 0, true);
	LUA->Release(L);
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
		// A NaN passes the argument check; as a length it would be fatal.
		const float fSeconds = LuaReadNonNegativeFloat(L, 1);
		p->BeginTweening(std::isnan(fSeconds) ? 0 : fSeconds, TWEEN_LINEAR);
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
		const float f = static_cast<float>(luaL_checknumber(L, 1));
		ActorState &dest = p->DestTweenState();
		dest.fZoomX = dest.fZoomY = dest.fZoomZ = f;
		COMMON_RETURN_SELF;
	}
	static int diffusealpha(Actor *p, lua_State *L)
	{
		p->SetDiffuseAlpha(static_cast<float>(luaL_checknumber(L, 1)));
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
	static int GetParent(Actor *p, lua_State *L)
	{
		Actor::PushOrNil(L, p->GetParent());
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
