#pragma once
// The frame loop of the main thread, the pending game and theme changes, the
// update-rate factor, the idle timer and the deferred profile saves.

#include <cstdint>
#include <string>

namespace GameLoop
{
	// Runs frames until the platform hooks' quit flag is set.
	void Run();
	// One frame of the loop.
	void RunFrame();
	// One frame's timed update steps, in their fixed order.
	void UpdateFrame();
	void ApplyGameAndThemeChange();

	void SetUpdateRate(float fRate);
	float GetUpdateRate();
	void ResetIdleTimer();
	void SavePendingProfiles();
	void NotePendingProfileSaves();

	// The monotonic clock in microseconds; replaceable so that frame timing
	// can be tested. Null restores the real clock.
	using ClockFunction = uint64_t (*)();
	void SetClock(ClockFunction pClock);

	// The slow-frame log of one finished frame: logs (and returns) the line
	// "Slow frame on ..." when the frame took 250 ms or more, not more often
	// than every 10 s; empty when nothing was logged.
	struct FrameReport
	{
		std::string sTopScreen;    // empty when there is no top screen
		bool bTopIsGameplay = false;
		uint64_t iElapsedUs = 0;
		std::string sSlowestStep;
		uint64_t iSlowestStepUs = 0;
	};
	std::string CheckSlowFrame(const FrameReport &report);
	// Forgets the slow-frame log's history.
	void ResetSlowFrameLog();
}

// A render thread ("ConcurrentRenderer") takes over drawing and the screen
// update between these two calls, both made on the main thread; each returns
// once the render thread has made its change. Start twice, or Finish without
// Start, is a fatal assertion. Nothing in the program calls them yet.
void StartConcurrentRendering();
void FinishConcurrentRendering();

void RequestThemeChange(const std::string &sTheme);
// An empty theme keeps the "Theme" preference.
void RequestGameAndThemeChange(const std::string &sGame, const std::string &sTheme);
