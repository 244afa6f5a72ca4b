#pragma once
// Command text: "style,versus;difficulty,easy" parsed into commands, each a
// name followed by its arguments.

#include <string>
#include <vector>

class Command
{
public:
	// Splits at every comma, empty pieces kept; an empty text gives no argument.
	void Load(const std::string &sCommand);
	// The first argument without surrounding spaces, tabs and line ends.
	std::string GetName() const;
	// The argument as stored (index 0 is the untrimmed name); "" past the end.
	std::string GetArg(unsigned iIndex) const;

	std::vector<std::string> m_vsArgs;
};

struct Commands
{
	std::vector<Command> v;
};

// Replaces vCommandsOut by the commands of sCommands.  The ordinary form keeps
// ";" inside '...' or "..." quotes; the legacy form splits at every ";".
void ParseCommands(const std::string &sCommands, Commands &vCommandsOut, bool bLegacy);
