#include "AutoActor.h"

#include "ActorFrame.h"
#include "ActorUtil.h"
#include "LuaManager.h"
#include "ThemeManager.h"

void AutoActor::Load(const std::string &sPath)
{
	Unload();
	// No path (no theme, or no such element) asks for an empty frame.
	m_pActor = sPath.empty() ? new ActorFrame : ActorUtil::MakeActor(sPath);
}

void AutoActor::LoadBGAnimationElement(const std::string &sGroup, const std::string &sElement)
{
	LuaThreadVariable group("MatchingMetricsGroup", sGroup);
	LuaThreadVariable element("MatchingElement", sElement);
	Load(THEME != nullptr ? THEME->GetPathB(sGroup, sElement) : std::string());
}

void AutoActor::Unload()
{
	delete m_pActor;
	m_pActor = nullptr;
}

Actor *AutoActor::Release()
{
	Actor *p = m_pActor;
	m_pActor = nullptr;
	return p;
}
