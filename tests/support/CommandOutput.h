#pragma once
// Runs a shell command and collects what it prints, for tests that check
// our files with the system's own tools (gzip, unzip).

#include <string>

namespace TestSupport
{
	// Standard output of the command; empty when it cannot be started.
	std::string CommandOutput(const std::string &command);
	// Whether a program of that name is on PATH.
	bool HaveCommand(const std::string &name);
}
