#include "CrashReports.h"

#include "CrashHandler.h"
#include "HangWatchdog.h"
#include "RageFileManager.h"

bool CrashReports::OnFatalMessage(const std::string &message)
{
	return HangWatchdog::SetCrashing();
}

void CrashReports::CheckAtStartup()
{
	// Only a path that a folder mount turned into a real one: the unchanged
	// virtual path would name a folder at the root of the real file system.
	const std::string virtualPath = "/Logs/crashinfo.txt";
	const std::string path = FILEMAN->ResolvePath(virtualPath);
	if (!path.empty() && path != virtualPath)
		SetCrashReportPath(path.c_str());
}
