#include "NetworkStatus.h"

#include "ManagerCallLog.h"

NetworkStatus *NETSTATUS = nullptr;

NetworkStatus::NetworkStatus()
{
	ManagerCallLog::Record("new NetworkStatus");
}

NetworkStatus::~NetworkStatus()
{
	ManagerCallLog::Record("delete NetworkStatus");
}

void NetworkStatus::Update()
{
	ManagerCallLog::Record("NetworkStatus::Update");
}
