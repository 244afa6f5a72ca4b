#include "BluetoothManager.h"

#include "ManagerCallLog.h"

BluetoothManager *BLUETOOTH = nullptr;

BluetoothManager::BluetoothManager()
{
	ManagerCallLog::Record("new BluetoothManager");
}

BluetoothManager::~BluetoothManager()
{
	ManagerCallLog::Record("delete BluetoothManager");
}

void BluetoothManager::Update(float fDeltaTime)
{
	ManagerCallLog::Record("BluetoothManager::Update");
}

void BluetoothManager::Destroy()
{
	ManagerCallLog::Record("BluetoothManager::Destroy");
}
