#include "MenuTimer.h"

#include "ScreenManager.h"
#include "ScreenMessage.h"

void MenuTimer::Update(float fDeltaTime)
{
	ActorFrame::Update(fDeltaTime);
	if (m_bPaused)
		return;
	m_fSecondsLeft -= fDeltaTime;
	if (m_fSecondsLeft > 0)
		return;
	m_fSecondsLeft = 0;
	m_bPaused = true;
	if (SCREENMAN != nullptr)
		SCREENMAN->PostMessageToTopScreen(SM_MenuTimer, 0);
}

void MenuTimer::Stop()
{
	if (m_fSecondsLeft >= 1)
		m_fSecondsLeft = 0;
	m_bPaused = true;
}

void MenuTimer::Disable()
{
	m_fSecondsLeft = 99.99f;
	m_bPaused = true;
}
