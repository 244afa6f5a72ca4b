#include "StatsManager.h"

#include "ManagerCallLog.h"

StatsManager *STATSMAN = nullptr;

StatsManager::StatsManager()
{
	ManagerCallLog::Record("new StatsManager");
}

StatsManager::~StatsManager()
{
	ManagerCallLog::Record("delete StatsManager");
}
