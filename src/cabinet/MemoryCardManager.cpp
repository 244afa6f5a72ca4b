#include "MemoryCardManager.h"

#include "ManagerCallLog.h"
#include "RageUtil.h"

MemoryCardManager *MEMCARDMAN = nullptr;

MemoryCardManager::MemoryCardManager()
{
	ManagerCallLog::Record("new MemoryCardManager");
}

MemoryCardManager::~MemoryCardManager()
{
	ManagerCallLog::Record("delete MemoryCardManager");
}

void MemoryCardManager::Update()
{
	ManagerCallLog::Record("MemoryCardManager::Update");
}

bool MemoryCardManager::MountCard(PlayerNumber pn, int iTimeoutSeconds)
{
	ManagerCallLog::Record(FormatString("MemoryCardManager::MountCard P%d %d", pn + 1, iTimeoutSeconds));
	return true;
}

void MemoryCardManager::UnmountCard(PlayerNumber pn, int iTimeoutSeconds)
{
	ManagerCallLog::Record(FormatString("MemoryCardManager::UnmountCard P%d %d", pn + 1, iTimeoutSeconds));
}
