#include "MemoryCardManager.h"

#include "ManagerCallLog.h"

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
