#include "Transition.h"

#include <algorithm>

#include "MessageManager.h"
#include "ScreenManager.h"

void Transition::Load(const std::string &sPath)
{
	RemoveAllChildren();
	m_Actor.Load(sPath);
	AddChild(m_Actor);
	m_State = waiting;
}

void Transition::Update(float fDeltaTime)
{
	// The hibernation is spent here, so the transition's own time starts
	// with the rest of the step.
	if (GetHibernate() > 0)
	{
		const float fUsed = std::min(GetHibernate(), fDeltaTime);
		SetHibernate(GetHibernate() - fUsed);
		fDeltaTime -= fUsed;
		if (GetHibernate() > 0)
			return;
	}
	ActorFrame::Update(fDeltaTime);
	if (m_State != transitioning)
		return;
	m_fTimeLeft = std::max(m_fTimeLeft - fDeltaTime, 0.0f);
	if (m_fTimeLeft > 0)
		return;
	m_State = finished;
	if (SCREENMAN != nullptr)
		SCREENMAN->SendMessageToTopScreen(m_MessageToSendWhenDone);
}

void Transition::Reset()
{
	m_State = waiting;
	m_fTimeLeft = 0;
	SetHibernate(0);
	if (m_Actor.IsLoaded())
		m_Actor->FinishTweening();
}

void Transition::Draw()
{
	if (m_State != waiting)
		ActorFrame::Draw();
}

void Transition::StartTransitioning(const ScreenMessage &sm)
{
	if (m_State != waiting || !m_Actor.IsLoaded())
		return;
	m_Actor->HandleMessage(Message("StartTransitioning"));
	m_MessageToSendWhenDone = sm;
	m_fTimeLeft = m_fLength;
	m_State = transitioning;
}
