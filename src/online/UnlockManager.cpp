#include "UnlockManager.h"

#include "ManagerCallLog.h"

UnlockManager *UNLOCKMAN = nullptr;

UnlockManager::UnlockManager()
{
	ManagerCallLog::Record("new UnlockManager");
}

UnlockManager::~UnlockManager()
{
	ManagerCallLog::Record("delete UnlockManager");
}
