#pragma once
// Network access for scripts.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class NetworkManager
{
public:
	NetworkManager();
	virtual ~NetworkManager();
	NetworkManager(const NetworkManager &) = delete;
	NetworkManager &operator=(const NetworkManager &) = delete;
	void Update();
	void ClearJobs();
};

// Null until the main routine creates it.
extern NetworkManager *NETWORKMAN;
