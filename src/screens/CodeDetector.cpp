#include "CodeDetector.h"

#include "ManagerCallLog.h"

void CodeDetector::RefreshCacheItems(const std::string &sGroup)
{
	ManagerCallLog::Record("CodeDetector::RefreshCacheItems(" + sGroup + ")");
}

bool CodeDetector::EnteredCode(GameController, const std::string &)
{
	return false;
}
