#pragma once
// Bluetooth management.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class BluetoothManager
{
public:
	BluetoothManager();
	virtual ~BluetoothManager();
	BluetoothManager(const BluetoothManager &) = delete;
	BluetoothManager &operator=(const BluetoothManager &) = delete;
	void Update(float fDeltaTime);
	void Destroy();
};

// Null until the main routine creates it.
extern BluetoothManager *BLUETOOTH;
