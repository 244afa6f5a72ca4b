#include "WifiManager.h"

#include "ManagerCallLog.h"

WifiManager *WIFI = nullptr;

WifiManager::WifiManager()
{
	ManagerCallLog::Record("new WifiManager");
}

WifiManager::~WifiManager()
{
	ManagerCallLog::Record("delete WifiManager");
}

void WifiManager::Update(float fDeltaTime)
{
	ManagerCallLog::Record("WifiManager::Update");
}

void WifiManager::Destroy()
{
	ManagerCallLog::Record("WifiManager::Destroy");
}

WifiManager *WifiManager::Create()
{
	ManagerCallLog::Record("WifiManager::Create");
	return new WifiManager;
}
