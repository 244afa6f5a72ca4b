#pragma once
// The machine's statistics.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class StatsManager
{
public:
	StatsManager();
	virtual ~StatsManager();
	StatsManager(const StatsManager &) = delete;
	StatsManager &operator=(const StatsManager &) = delete;
};

// Null until the main routine creates it.
extern StatsManager *STATSMAN;
