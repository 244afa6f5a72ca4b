#include "LibraryManager.h"

#include "ManagerCallLog.h"

LibraryManager *LIBRARY = nullptr;

LibraryManager::LibraryManager()
{
	ManagerCallLog::Record("new LibraryManager");
}

LibraryManager::~LibraryManager()
{
	ManagerCallLog::Record("delete LibraryManager");
}

void LibraryManager::Update(float fDeltaTime)
{
	ManagerCallLog::Record("LibraryManager::Update");
}

bool LibraryManager::ScreenChanged(std::string &sScreenName)
{
	ManagerCallLog::Record("LibraryManager::ScreenChanged");
	return {};
}
