#include "RageDisplay_Null.h"

#include <algorithm>
#include <cmath>

#include "ManagerCallLog.h"
#include "RageFile.h"

RageDisplay_Null::RageDisplay_Null()
{
	ManagerCallLog::Record("new RageDisplay_Null");
	m_Params.windowed = true;
	m_Params.sRenderer = "Null";
}

RageDisplay_Null::~RageDisplay_Null()
{
	ManagerCallLog::Record("delete RageDisplay_Null");
}

std::string RageDisplay_Null::Init(const VideoModeParams &params, bool)
{
	bool bReload;
	return ChangeVideoMode(params, bReload);
}

std::string RageDisplay_Null::ChangeVideoMode(const VideoModeParams &params, bool &bNeedReloadTextures)
{
	m_Params = ActualVideoModeParams(params);
	m_Params.windowWidth = params.width;
	m_Params.windowHeight = params.height;
	m_Params.sRenderer = "Null";
	bNeedReloadTextures = false;
	return std::string();
}

bool RageDisplay_Null::BeginFrame()
{
	return true;
}

void RageDisplay_Null::EndFrame()
{
	++m_iFramesDrawn;
}

bool RageDisplay_Null::SaveScreenshot(const std::string &sPath, int)
{
	// A blank picture: the file exists so that callers and tests see it written.
	RageFile f;
	if (!f.Open(sPath, ModeWrite))
		return false;
	return f.Close();
}

RectI RageDisplay_Null::GetCenteringRect() const
{
	const int w = std::max(m_Params.windowWidth, 1);
	const int h = std::max(m_Params.windowHeight, 1);
	const float a = GetCenteringAspect();
	if (a <= 0)
		return {0, 0, w, h};
	if (a < static_cast<float>(w) / h)
	{
		const int c = static_cast<int>(std::lrint(a * h));
		const int left = (w - c) / 2;
		return {left, 0, left + c, h};
	}
	const int c = static_cast<int>(std::lrint(w / a));
	const int top = (h - c) / 2;
	return {0, top, w, top + c};
}
