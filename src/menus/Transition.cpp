#include "Transition.h"

#include <algorithm>

#include "MessageManager.h"
#include "ScreenManager.h"

void Transition::Load(const std::string &sPath)
{
	m_Actor.Load(sPath);
	m_State = waiting;
}

void Transition::Update(float fDeltaTime)
{
	if (m_fHibernate > 0)
	{
		const float fUsed = std::min(m_fHibernate, fDeltaTime);
		m_fHibernate -= fUsed;
		fDeltaTime -= fUsed;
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
	m_fHibernate = 0;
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
