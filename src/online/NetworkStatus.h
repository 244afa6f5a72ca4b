#pragma once
// Network status.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class NetworkStatus
{
public:
	NetworkStatus();
	virtual ~NetworkStatus();
	NetworkStatus(const NetworkStatus &) = delete;
	NetworkStatus &operator=(const NetworkStatus &) = delete;
	void Update();
};

// Null until the main routine creates it.
extern NetworkStatus *NETSTATUS;
