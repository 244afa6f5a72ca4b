#pragma once
// Wi-Fi management.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class WifiManager
{
public:
	WifiManager();
	virtual ~WifiManager();
	WifiManager(const WifiManager &) = delete;
	WifiManager &operator=(const WifiManager &) = delete;
	void Update(float fDeltaTime);
	void Destroy();
	static WifiManager *Create();
};

// Null until the main routine creates it.
extern WifiManager *WIFI;
