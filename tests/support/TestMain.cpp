// The main routine of every test binary. Death tests that end in the fatal
// path re-execute this binary as the crash-report child, so the hooks object
// (the report names the architecture) and the crash-handler arguments are
// handled before GoogleTest reads its arguments. A test that puts hooks of its
// own in HOOKS puts this object back afterwards, or it leaks.

#include <gtest/gtest.h>

#include "ArchHooks.h"
#include "CrashHandler.h"
#include "CrashHandlerChild.h"

#include <cstdio>
#include <dlfcn.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer build: libraries are never unloaded, so the leak checker can still
// name the library behind an allocation at exit (Mesa unloads its driver when
// the display closes, and tools/lsan.supp matches on library names).
extern "C" int dlclose(void *) noexcept
{
	return 0;
}
#endif

namespace
{
	const char *const DEFAULT_REPORT_NAME = "/korrindale-test-crashinfo-";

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
		std::exit(0);
	}
}

int main(int argc, char **argv)
{
	HOOKS = ArchHooks::Create();
	if (argc == 2 && std::string(argv[1]) == "--private-do-crash-handler")
		RunCrashReportChild();
	CrashHandlerHandleArgs(argc, argv);

	// No test writes the shared /tmp/crashinfo.txt.
	const std::string reportPath = DefaultReportPath(getpid());
	SetCrashReportPath(reportPath.c_str());

	testing::InitGoogleTest(&argc, argv);
	const int result = RUN_ALL_TESTS();
	std::remove(reportPath.c_str());
	delete HOOKS;
	HOOKS = nullptr;
	return result;
}
