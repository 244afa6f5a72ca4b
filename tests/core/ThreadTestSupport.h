#pragma once
// Shared by the core tests: fatal paths run as threadsafe death tests, and a
// log for the test's lifetime.

#include "RageLog.h"

#include <gtest/gtest.h>

#include <string>

// Death-test children re-run the binary, so threads in the parent are harmless.
class ThreadsafeDeathTests : public ::testing::Environment
{
public:
	void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
inline ::testing::Environment *const g_pThreadsafeDeathTests =
	::testing::AddGlobalTestEnvironment(new ThreadsafeDeathTests);

// A log that opens no files; its lines are read back from the recent lines.
class WithLog : public ::testing::Test
{
protected:
	void SetUp() override { LOG = new RageLog; }
	void TearDown() override
	{
		delete LOG;
		LOG = nullptr;
	}

	// Recent lines holding `text`, oldest first.
	static int CountRecentLinesWith(const std::string &text)
	{
		int count = 0;
		for (int i = 0; const char *line = RageLog::GetRecentLine(i); ++i)
			count += std::string(line).find(text) != std::string::npos;
		return count;
	}
};
