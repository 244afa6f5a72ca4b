#include "PackageManager.h"

#include "ManagerCallLog.h"

PackageManager *PACKAGES = nullptr;

PackageManager::PackageManager()
{
	ManagerCallLog::Record("new PackageManager");
}

PackageManager::~PackageManager()
{
	ManagerCallLog::Record("delete PackageManager");
}

void PackageManager::Update(float fDeltaTime)
{
	ManagerCallLog::Record("PackageManager::Update");
}

void PackageManager::ApplyRemovals()
{
	ManagerCallLog::Record("PackageManager::ApplyRemovals");
}

void PackageManager::InstallPendingAtStart()
{
	ManagerCallLog::Record("PackageManager::InstallPendingAtStart");
}

void PackageManager::CheckBuiltInReleases()
{
	ManagerCallLog::Record("PackageManager::CheckBuiltInReleases");
}

bool PackageManager::IsInstalled(const std::string &sPath)
{
	return false;
}
