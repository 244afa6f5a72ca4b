#include "NetworkManager.h"

#include "ManagerCallLog.h"

NetworkManager *NETWORKMAN = nullptr;

NetworkManager::NetworkManager()
{
	ManagerCallLog::Record("new NetworkManager");
}

NetworkManager::~NetworkManager()
{
	ManagerCallLog::Record("delete NetworkManager");
}

void NetworkManager::Update()
{
	ManagerCallLog::Record("NetworkManager::Update");
}

void NetworkManager::ClearJobs()
{
	ManagerCallLog::Record("NetworkManager::ClearJobs");
}
