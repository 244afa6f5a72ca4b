#pragma once
// Crash-report set-up at start-up and the fatal-message hook.

#include <string>

namespace CrashReports
{
	// Marks the program as failing so that the hang watchdog stays quiet;
	// returns the previous crashing flag.
	bool OnFatalMessage(const std::string &message);
	// Points the next crash report at the real path of "/Logs/crashinfo.txt".
	void CheckAtStartup();
}
