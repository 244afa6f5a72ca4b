#include "SystemInfo.h"

#include <cstdio>
#include <cstdlib>
#include <sys/utsname.h>

int KernelVersionFromRelease(const char *release)
{
	int major = 0, minor = 0, patch = 0;
	const int read = std::sscanf(release, "%d.%d.%d", &major, &minor, &patch);
	if (read < 2)
		return 0;
	if (read == 2)
		patch = 0;
	return major * 10000 + minor * 100 + patch;
}

void QueryKernel(std::string &name, int &version)
{
	struct utsname info;
	if (uname(&info) == -1)
	{
		name.clear();
		version = 0;
		return;
	}
	name = info.sysname;
	version = KernelVersionFromRelease(info.release);
}

std::string GetDesktopFolder()
{
	const char *home = std::getenv("HOME");
	if (home == nullptr)
		return std::string();
	return std::string(home) + "/Desktop/tarvoline5/";
}
