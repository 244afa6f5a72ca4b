#pragma once
// Runs shell commands. Everything that starts an outside program through the
// shell goes through the current runner, so tests can put a recording one in
// its place and check the command text without running it.

#include <string>

class CommandRunner
{
public:
	virtual ~CommandRunner() = default;

	// Runs the command through the shell; returns system()'s status.
	virtual int Run(const std::string &command);
	// Runs the command and collects its standard output; false when it could not be started.
	virtual bool ReadOutput(const std::string &command, std::string &output);

	// The runner in use; the real one unless a test set another.
	static CommandRunner &Get();
	// Replaces the runner (not owned); null puts the real one back.
	static void Set(CommandRunner *runner);
};

// True when a status from CommandRunner::Run means the command ran and exited 0.
bool CommandSucceeded(int status);

// The text quoted for the shell: '...' with every ' written as '\''.
std::string ShellQuote(const std::string &text);
