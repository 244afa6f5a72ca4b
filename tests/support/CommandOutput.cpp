#include "CommandOutput.h"

#include <cstdio>
#include <cstdlib>

namespace TestSupport
{
	std::string CommandOutput(const std::string &command)
	{
		std::string out;
		FILE *pipe = popen(command.c_str(), "r");
		if (pipe == nullptr)
			return out;
		char buf[4096];
		size_t n;
		while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0)
			out.append(buf, n);
		pclose(pipe);
		return out;
	}

	bool HaveCommand(const std::string &name)
	{
		return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
	}
}
