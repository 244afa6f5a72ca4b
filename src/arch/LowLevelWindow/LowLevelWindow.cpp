#include "LowLevelWindow.h"

#include "LowLevelWindow_X11.h"

namespace
{
	PresentTimingSource *g_pPresentTimingSource = nullptr;
}

LowLevelWindow *LowLevelWindow::Create()
{
	return new LowLevelWindow_X11;
}

int64_t GetPresentCount()
{
	if (g_pPresentTimingSource != nullptr)
		return g_pPresentTimingSource->GetPresentCount();
	return X11GetPresentCount();
}

bool GetPresentTiming(PresentTiming &timing)
{
	if (g_pPresentTimingSource != nullptr)
		return g_pPresentTimingSource->GetPresentTiming(timing);
	return X11GetPresentTiming(timing);
}

void SetPresentTimingSource(PresentTimingSource *source)
{
	g_pPresentTimingSource = source;
}
