#include "CrashReports.h"

#include "HangWatchdog.h"

bool CrashReports::OnFatalMessage(const std::string &message)
{
	return HangWatchdog::SetCrashing();
}
