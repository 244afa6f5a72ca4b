#pragma once
// A record of the calls that the managers' least forms receive (construction,
// destruction, per-frame updates and named calls), in order. Off unless
// enabled, so that the orders of start-up, shutdown and the frame can be
// checked.

#include <string>
#include <vector>

namespace ManagerCallLog
{
	void Enable(bool bEnabled);
	bool IsEnabled();
	// Appends the entry when enabled; costs next to nothing when not.
	void Record(const std::string &sEntry);
	void Record(const char *szEntry);
	std::vector<std::string> Take();
	void Clear();
}
