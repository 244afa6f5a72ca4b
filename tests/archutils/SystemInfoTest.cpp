#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "SystemInfo.h"

TEST(SystemInfo, KernelVersionFromRelease)
{
	const struct { const char *release; int version; } cases[] = {
		{"6.5.0-14-generic", 60500},
		{"5.15", 51500},
		{"4.100.1", 50001}, // a minor of 100 or more runs into the major
		{"6", 0},
		{"unreadable", 0},
		{"", 0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(KernelVersionFromRelease(c.release), c.version) << c.release;
}

TEST(SystemInfo, QueryKernelNamesLinux)
{
	std::string name;
	int version = -1;
	QueryKernel(name, version);
	EXPECT_EQ(name, "Linux");
	EXPECT_GT(version, 0);
}
