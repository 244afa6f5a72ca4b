// The main routine of every test binary. Death tests that end in the fatal
// path re-execute this binary as the crash-report child, so the hooks object
// (the report names the architecture) and the crash-handler arguments are
// handled before GoogleTest reads its arguments. Tests may put hooks of their
// own in HOOKS; the one made here is owned here and freed before any exit, so
// the leak checker of the sanitizer build has nothing to report.

#include <gtest/gtest.h>

#include "ArchHooks.h"
#include "CrashHandler.h"
#include "CrashHandlerChild.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
	const char *const DEFAULT_REPORT_NAME = "/korrindale-test-crashinfo-";

	std::unique_ptr<ArchHooks> g_pHooks;

	std::string DefaultReportPath(pid_t pid)
	{
		const char *tmp = std::getenv("TMPDIR");
		return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + DEFAULT_REPORT_NAME +
			std::to_string(pid) + ".txt";
	}

	// The crash-report child of a test binary writes the report as usual and
	// then copies it to standard error, where death tests look for the reason.
	// A report at a test binary's default path is removed afterwards.
	[[noreturn]] void RunCrashReportChild()
	{
		const std::string path = CrashReportChild();
		if (!path.empty())
		{
			if (FILE *report = std::fopen(path.c_str(), "r"))
			{
				char buffer[4096];
				size_t got;
				while ((got = std::fread(buffer, 1, sizeof(buffer), report)) > 0)
					std::fwrite(buffer, 1, got, stderr);
				std::fclose(report);
			}
			if (path.find(DEFAULT_REPORT_NAME) != std::string::npos)
				std::remove(path.c_str());
		}
		HOOKS = nullptr;
		g_pHooks.reset();
		std::exit(0);
	}
}

int main(int argc, char **argv)
{
	g_pHooks.reset(ArchHooks::Create());
	HOOKS = g_pHooks.get();
	if (argc == 2 && std::string(argv[1]) == "--private-do-crash-handler")
		RunCrashReportChild();
	CrashHandlerHandleArgs(argc, argv);

	// No test writes the shared /tmp/crashinfo.txt.
	const std::string reportPath = DefaultReportPath(getpid());
	SetCrashReportPath(reportPath.c_str());

	testing::InitGoogleTest(&argc, argv);
	const int result = RUN_ALL_TESTS();
	std::remove(reportPath.c_str());
	HOOKS = nullptr;
	g_pHooks.reset();
	return result;
}
