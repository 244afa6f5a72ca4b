#include "RageDisplay.h"

RageDisplay *DISPLAY = nullptr;

void RageDisplay::ChangeCentering(int, int, int, int) {}

void RageDisplay::ResetStats()
{
	m_iFPS = 0;
}

void RageDisplay::CameraPushMatrix()
{
	++m_iCameraDepth;
}

void RageDisplay::CameraPopMatrix()
{
	--m_iCameraDepth;
}

void RageDisplay::LoadMenuPerspective(float, float, float, float, float) {}
