#include "RageDisplay_Null.h"

#include <algorithm>
#include <cmath>

#include "ManagerCallLog.h"
#include "RageFile.h"

RageDisplay_Null::RageDisplay_Null()
{
	ManagerCallLog::Record("new RageDisplay_Null");
	m_ActualParams.sRenderer = "Null";
}

RageDisplay_Null::~RageDisplay_Null()
{
	ManagerCallLog::Record("delete RageDisplay_Null");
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
	const int w = std::max(m_ActualParams.windowWidth, 1);
	const int h = std::max(m_ActualParams.windowHeight, 1);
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
