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

std::string RageDisplay::Init(const VideoModeParams &params, bool)
{
	bool bReload;
	return ChangeVideoMode(params, bReload);
}

std::string RageDisplay::ChangeVideoMode(const VideoModeParams &params, bool &bNeedReloadTextures)
{
	m_ActualParams = ActualVideoModeParams(params);
	m_ActualParams.windowWidth = params.width;
	m_ActualParams.windowHeight = params.height;
	bNeedReloadTextures = false;
	return std::string();
}
