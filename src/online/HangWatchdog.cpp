#include "HangWatchdog.h"

#include <atomic>

namespace
{
	std::atomic<bool> g_bCrashing{false};
}

bool HangWatchdog::SetCrashing()
{
	return g_bCrashing.exchange(true);
}

bool HangWatchdog::IsCrashing()
{
	return g_bCrashing.load();
}

void HangWatchdog::Start() {}
void HangWatchdog::Stop() {}
void HangWatchdog::FrameStarted() {}
void HangWatchdog::Step(const char *) {}
void HangWatchdog::FrameFinished(const std::string &) {}
