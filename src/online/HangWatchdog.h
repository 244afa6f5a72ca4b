#pragma once
// Watches the game loop for hangs; stays quiet once the program is crashing.

#include <string>

namespace HangWatchdog
{
	// Sets the process-wide crashing flag; returns its previous value.
	bool SetCrashing();
	bool IsCrashing();
}

namespace HangWatchdog
{
	// Least form: the frame notes the game loop gives; the watching thread
	// comes with the crash reports.
	void Start();
	void Stop();
	void FrameStarted();
	// The name must outlive the frame.
	void Step(const char *szName);
	void FrameFinished(const std::string &sTopScreen);
}
