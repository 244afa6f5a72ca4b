#include "ActorFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "lua.h"

#include "ActorUtil.h"
#include "LuaBinding.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "RageDisplay.h"
#include "RageException.h"
#include "ScreenDimensions.h"
#include "ThemeManager.h"
#include "XNode.h"

namespace
{
	void CheckChildPointer(Actor *pActor)
	{
		ASSERT(pActor != nullptr);
		ASSERT(reinterpret_cast<uintptr_t>(pActor) != static_cast<uintptr_t>(0xC0000005));
	}

	bool IsAllDigits(const std::string &s)
	{
		return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
	}

	// Pushes the function and runs it with the frame (and the step); a nil
	// function is reported as not compiled.
	void RunFrameFunction(ActorFrame &frame, const LuaReference &function, const char *szWhat, const float *pStep)
	{
		lua_State *L = LUA->Get();
		function.PushValue(L);
		if (lua_isnil(L, -1))
		{
			lua_pop(L, 1);
			LUA->Release(L);
			ReportScriptErrorFmt("Error compiling %s", szWhat);
			return;
		}
		frame.PushSelf(L);
		if (pStep != nullptr)
			lua_pushnumber(L, *pStep);
		std::string sError = std::string("Error running ") + szWhat + ": ";
		LuaRunFunctionOnStack(L, sError, pStep != nullptr ? 2 : 1, 0, true);
		LUA->Release(L);
	}

	Actor *CreateActorFrame()
	{
		return new ActorFrameAutoDeleteChildren;
	}
	struct RegisterActorFrame
	{
		RegisterActorFrame() { ActorUtil::Register("ActorFrame", CreateActorFrame); }
	} g_RegisterActorFrame;
}

ActorFrame::ActorFrame()
	: m_fVanishX(ScreenDimensions::GetScreenWidthCopy() / 2),
	  m_fVanishY(m_fVanishX > 0 ? ScreenDimensions::GetScreenHeight() / 2 : 0)
{
	m_UpdateFunction.MakeNil();
	m_DrawFunction.MakeNil();
}

ActorFrame::ActorFrame(const ActorFrame &other)
	: Actor(other), m_bPropagateCommands(other.m_bPropagateCommands), m_bDeleteChildren(other.m_bDeleteChildren),
	  m_bDrawByZPosition(other.m_bDrawByZPosition), m_UpdateFunction(other.m_UpdateFunction),
	  m_DrawFunction(other.m_DrawFunction), m_fUpdateRate(other.m_fUpdateRate), m_fFOV(other.m_fFOV),
	  m_fVanishX(other.m_fVanishX), m_fVanishY(other.m_fVanishY), m_bOverrideLighting(other.m_bOverrideLighting),
	  m_bLighting(other.m_bLighting), m_ambientColor(other.m_ambientColor), m_diffuseColor(other.m_diffuseColor),
	  m_specularColor(other.m_specularColor), m_lightDirection(other.m_lightDirection)
{
	if (!m_bDeleteChildren)
		return;
	for (const Actor *pChild : other.m_SubActors)
	{
		Actor *pCopy = pChild->Copy();
		CheckChildPointer(pCopy);
		m_SubActors.push_back(pCopy);
		pCopy->SetParent(this);
	}
}

ActorFrame::~ActorFrame()
{
	if (m_bDeleteChildren)
		DeleteAllChildren();
}

void ActorFrame::AddChild(Actor *pActor)
{
	CheckChildPointer(pActor);
	m_SubActors.push_back(pActor);
	pActor->SetParent(this);
}

void ActorFrame::RemoveChild(Actor *pActor)
{
	auto it = std::find(m_SubActors.begin(), m_SubActors.end(), pActor);
	if (it != m_SubActors.end())
		m_SubActors.erase(it);
}

void ActorFrame::DeleteAllChildren()
{
	for (Actor *pActor : m_SubActors)
		delete pActor;
	m_SubActors.clear();
}

Actor *ActorFrame::GetChild(const std::string &sName)
{
	for (Actor *pActor : m_SubActors)
		if (pActor->GetName() == sName || (!pActor->GetAltName().empty() && pActor->GetAltName() == sName))
			return pActor;
	return nullptr;
}

void ActorFrame::MoveToTail(Actor *pActor)
{
	auto it = std::find(m_SubActors.begin(), m_SubActors.end(), pActor);
	if (it == m_SubActors.end())
		FAIL_M("Nonexistent actor");
	std::rotate(it, it + 1, m_SubActors.end());
}

void ActorFrame::MoveToHead(Actor *pActor)
{
	auto it = std::find(m_SubActors.begin(), m_SubActors.end(), pActor);
	if (it == m_SubActors.end())
		FAIL_M("Nonexistent actor");
	std::rotate(m_SubActors.begin(), it, it + 1);
}

void ActorFrame::TransferChildren(ActorFrame *pOther)
{
	for (Actor *pActor : m_SubActors)
		pOther->AddChild(pActor);
	m_SubActors.clear();
}

void ActorFrame::SortByDrawOrder()
{
	std::stable_sort(m_SubActors.begin(), m_SubActors.end(),
		[](const Actor *a, const Actor *b) { return a->GetDrawOrder() < b->GetDrawOrder(); });
}

RageColor ActorFrame::ParseLightColor(const std::string &sText)
{
	float f[4] = {0, 0, 0, 1};
	int iRead = std::sscanf(sText.c_str(), "%f,%f,%f,%f", &f[0], &f[1], &f[2], &f[3]);
	if (iRead == 4 || iRead == 3)
		return {f[0], f[1], f[2], iRead == 4 ? f[3] : 1.0f};
	unsigned u[4] = {255, 255, 255, 255};
	iRead = std::sscanf(sText.c_str(), "#%2x%2x%2x%2x", &u[0], &u[1], &u[2], &u[3]);
	if (iRead == 4 || iRead == 3)
		return {u[0] / 255.0f, u[1] / 255.0f, u[2] / 255.0f, u[3] / 255.0f};
	return {1, 1, 1, 1};
}

void ActorFrame::LoadFromNode(const XNode *pNode)
{
	if (AutoLoadChildren())
		LoadChildrenFromNode(pNode);
	Actor::LoadFromNode(pNode);

	float fRate;
	// A rate not above 0 (or NaN) would hand the children steps they refuse.
	if (pNode->GetAttrValue("UpdateRate", fRate))
		SetUpdateRate(fRate);
	pNode->GetAttrValue("FOV", m_fFOV);
	pNode->GetAttrValue("VanishX", m_fVanishX);
	pNode->GetAttrValue("VanishY", m_fVanishY);
	m_bOverrideLighting = pNode->GetAttrValue("Lighting", m_bLighting);

	auto readColor = [pNode](const char *szName) {
		std::string sText;
		pNode->GetAttrValue(szName, sText);
		return ParseLightColor(sText);
	};
	m_ambientColor = readColor("AmbientColor");
	m_diffuseColor = readColor("DiffuseColor");
	m_specularColor = readColor("SpecularColor");
}

void ActorFrame::LoadChildrenFromNode(const XNode *pNode)
{
	ASSERT(m_bDeleteChildren);
	std::vector<const XNode *> descriptions;
	if (const XNode *pChildren = pNode->GetChild("children"))
		descriptions.assign(pChildren->GetChildren().begin(), pChildren->GetChildren().end());
	else
		for (const XNode *pChild : pNode->GetChildren())
			if (IsAllDigits(pChild->GetName()))
				descriptions.push_back(pChild);

	for (const XNode *pDescription : descriptions)
		if (Actor *pActor = ActorUtil::LoadFromNode(pDescription, this))
			AddChild(pActor);
	SortByDrawOrder();
}

void ActorFrame::UpdateInternal(float fDeltaTime)
{
	fDeltaTime *= m_fUpdateRate;
	Actor::UpdateInternal(fDeltaTime);
	// The size is read again after each child: an update may remove children.
	for (size_t i = 0; i < m_SubActors.size(); ++i)
		m_SubActors[i]->Update(fDeltaTime);
	if (!m_UpdateFunction.IsSet() || m_UpdateFunction.HoldsNil())
		return;
	RunFrameFunction(*this, m_UpdateFunction, "UpdateFunction", &fDeltaTime);
}

void ActorFrame::SetUpdateRate(float fRate)
{
	if (fRate > 0)
		m_fUpdateRate = fRate;
}

void ActorFrame::BeginDraw()
{
	Actor::BeginDraw();
	if (DISPLAY == nullptr)
		return;
	if (m_fFOV != -1.0f)
	{
		DISPLAY->CameraPushMatrix();
		DISPLAY->LoadMenuPerspective(m_fFOV, ScreenDimensions::GetScreenWidth(), ScreenDimensions::GetRawScreenHeight(),
			m_fVanishX, m_fVanishY);
	}
	if (m_bOverrideLighting)
	{
		DISPLAY->SetLighting(m_bLighting);
		if (m_bLighting)
			DISPLAY->SetLightDirectional(0, m_ambientColor, m_diffuseColor, m_specularColor, m_lightDirection);
	}
}

void ActorFrame::DrawPrimitives()
{
	if (GetClearZBuffer())
	{
		ReportScriptErrorFmt("ClearZBuffer not supported on ActorFrames");
		SetClearZBuffer(false);
	}
	if (m_DrawFunction.IsSet() && !m_DrawFunction.HoldsNil())
	{
		RunFrameFunction(*this, m_DrawFunction, "DrawFunction", nullptr);
		return;
	}

	const ActorState &drawn = m_pTempState != nullptr ? *m_pTempState : m_current;
	const RageColor diffuse = drawn.diffuse[0];
	const RageColor glow = drawn.glow;
	auto drawChild = [&](Actor *pChild) {
		if (!pChild->GetIgnoreParentColour())
		{
			pChild->SetInheritedDiffuse(diffuse);
			pChild->SetInheritedGlow(glow);
		}
		pChild->Draw();
	};
	if (m_bDrawByZPosition)
	{
		std::vector<Actor *> sorted = m_SubActors;
		ActorUtil::SortByZPosition(sorted);
		for (Actor *pChild : sorted)
			drawChild(pChild);
	}
	else
		for (Actor *pChild : m_SubActors)
			drawChild(pChild);
}

void ActorFrame::EndDraw()
{
	if (DISPLAY != nullptr)
	{
		if (m_bOverrideLighting)
		{
			DISPLAY->SetLightOff(0);
			DISPLAY->SetLighting(false);
		}
		if (m_fFOV != -1.0f)
			DISPLAY->CameraPopMatrix();
	}
	Actor::EndDraw();
}

void ActorFrame::InitState()
{
	for (Actor *pActor : m_SubActors)
		pActor->InitState();
	Actor::InitState();
}

void ActorFrame::StopTweening()
{
	Actor::StopTweening();
	if (THEME == nullptr || !THEME->IsFallbackThemeLoaded())
		return;
	for (Actor *pActor : m_SubActors)
		pActor->StopTweening();
}

void ActorFrame::FinishTweening()
{
	Actor::FinishTweening();
	for (Actor *pActor : m_SubActors)
		pActor->FinishTweening();
}

void ActorFrame::HurryTweening(float fFactor)
{
	Actor::HurryTweening(fFactor);
	for (Actor *pActor : m_SubActors)
		pActor->HurryTweening(fFactor);
}

float ActorFrame::GetTweenTimeLeft() const
{
	float fSeconds = Actor::GetTweenTimeLeft();
	for (const Actor *pActor : m_SubActors)
		if (!pActor->GetIgnoreTweenTimeLeft())
			fSeconds = std::max(fSeconds, GetHibernate() + pActor->GetTweenTimeLeft());
	return fSeconds;
}

void ActorFrame::SetZTestMode(ZTestMode mode)
{
	Actor::SetZTestMode(mode);
	for (Actor *pActor : m_SubActors)
		pActor->SetZTestMode(mode);
}

void ActorFrame::SetZWrite(bool b)
{
	Actor::SetZWrite(b);
	for (Actor *pActor : m_SubActors)
		pActor->SetZWrite(b);
}

void ActorFrame::HandleMessage(const Message &msg)
{
	Actor::HandleMessage(msg);
	if (msg.IsBroadcast())
		return;
	for (size_t i = 0; i < m_SubActors.size(); ++i)
		m_SubActors[i]->HandleMessage(msg);
}

void ActorFrame::RunCommands(const LuaReference &cmd, const LuaReference *pParams)
{
	if (m_bPropagateCommands)
		RunCommandsOnChildren(cmd, pParams);
	else
		Actor::RunCommands(cmd, pParams);
}

void ActorFrame::RunCommandsRecursively(const LuaReference &cmd, const LuaReference *pParams)
{
	for (size_t i = 0; i < m_SubActors.size(); ++i)
		m_SubActors[i]->RunCommandsRecursively(cmd, pParams);
	RunCommands(cmd, pParams);
}

void ActorFrame::RunCommandsOnLeaves(const LuaReference &cmd, const LuaReference *pParams)
{
	for (size_t i = 0; i < m_SubActors.size(); ++i)
		m_SubActors[i]->RunCommandsOnLeaves(cmd, pParams);
}

void ActorFrame::RunCommandsOnChildren(const LuaReference &cmd, const LuaReference *pParams)
{
	for (size_t i = 0; i < m_SubActors.size(); ++i)
		m_SubActors[i]->RunCommands(cmd, pParams);
}

void ActorFrame::PlayCommandOnChildren(const std::string &sName, const LuaReference *pParams)
{
	if (const LuaReference *pCmd = GetCommand(sName))
		RunCommandsOnChildren(*pCmd, pParams);
}

void ActorFrame::PlayCommandOnLeaves(const std::string &sName, const LuaReference *pParams)
{
	if (const LuaReference *pCmd = GetCommand(sName))
		RunCommandsOnLeaves(*pCmd, pParams);
}

void ActorFrame::PushSelf(lua_State *L)
{
	PushSelfAs(L, "ActorFrame");
}

class LunaActorFrame : public Luna<ActorFrame>
{
public:
	LunaActorFrame() : Luna<ActorFrame>("ActorFrame", "Actor") {}
};

LUA_REGISTER_CLASS(ActorFrame)
