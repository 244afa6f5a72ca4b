#include "CommandRunner.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace
{
	CommandRunner g_RealRunner;
	CommandRunner *g_pRunner = &g_RealRunner;
}

int CommandRunner::Run(const std::string &command)
{
	return std::system(command.c_str());
}

bool CommandRunner::ReadOutput(const std::string &command, std::string &output)
{
	output.clear();
	FILE *pipe = popen(command.c_str(), "r");
	if (pipe == nullptr)
		return false;
	char buffer[4096];
	while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
		output += buffer;
	pclose(pipe);
	return true;
}

CommandRunner &CommandRunner::Get()
{
	return *g_pRunner;
}

void CommandRunner::Set(CommandRunner *runner)
{
	g_pRunner = runner != nullptr ? runner : &g_RealRunner;
}

bool CommandSucceeded(int status)
{
	if (status == -1 || status == 127)
		return false;
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ShellQuote(const std::string &text)
{
	std::string quoted = "'";
	for (char c : text)
	{
		if (c == '\'')
			quoted += "'\\''";
		else
			quoted += c;
	}
	return quoted + "'";
}
