// The whole crash path, in a program that crashes on purpose: signal
// callbacks, the crash handler, the crash-report child and the report file.

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TestSupport.h"

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::ChildProcess;
using TestSupport::CrashProbePath;
using TestSupport::ReadOsFile;
using TestSupport::TempDir;

namespace
{
	bool Contains(const std::string &text, const std::string &part)
	{
		return text.find(part) != std::string::npos;
	}

	std::string ReportLine(const std::string &report, const std::string &prefix)
	{
		const size_t start = report.find("\n" + prefix);
		if (start == std::string::npos)
			return std::string();
		const size_t end = report.find('\n', start + 1);
		return report.substr(start + 1 + prefix.size(), end - start - 1 - prefix.size());
	}

	class CrashProbe : public testing::Test
	{
	protected:
		// Runs the probe in a session of its own (no terminal, so the notice
		// goes to standard error) and returns its wait status.
		int Run(const std::string &mode, const std::vector<std::string> &extra = {})
		{
			std::vector<std::string> args = {CrashProbePath(), mode, m_sReport};
			args.insert(args.end(), extra.begin(), extra.end());
			m_Child.SetNoTerminal();
			return m_Child.Run(args);
		}
		std::string Report() const { return ReadOsFile(m_sReport); }
		// Reads the probe's output up to its "ready" line.
		bool WaitUntilReady()
		{
			std::string line;
			while (m_Child.ReadLine(line))
			{
				if (line == "ready")
					return true;
			}
			return false;
		}

		TempDir m_Dir;
		std::string m_sReport = m_Dir / "crashinfo.txt";
		ChildProcess m_Child;
	};

	bool ExitedWith(int status, int code)
	{
		return WIFEXITED(status) && WEXITSTATUS(status) == code;
	}
}

TEST_F(CrashProbe, QuitSignalRequestsQuitAndTheProgramGoesOn)
{
	m_Child.Start({CrashProbePath(), "wait", m_sReport});
	ASSERT_TRUE(WaitUntilReady());
	m_Child.Signal(SIGTERM);
	std::string line;
	ASSERT_TRUE(m_Child.ReadLine(line));
	EXPECT_EQ(line, "quit requested");
	EXPECT_TRUE(ExitedWith(m_Child.Wait(), 0));
	EXPECT_EQ(access(m_sReport.c_str(), F_OK), -1);
}

TEST_F(CrashProbe, SegvFromAnotherProcessWritesReportAndKills)
{
	m_Child.SetNoTerminal();
	m_Child.Start({CrashProbePath(), "wait", m_sReport});
	ASSERT_TRUE(WaitUntilReady());
	m_Child.Signal(SIGSEGV);
	const int status = m_Child.Wait();
	ASSERT_TRUE(WIFSIGNALED(status));
	EXPECT_EQ(WTERMSIG(status), SIGKILL);

	const std::string report = Report();
	EXPECT_EQ(ReportLine(report, "Crash reason:   "),
		"Segmentation fault - user signal from pid " + std::to_string(getpid()));
	EXPECT_EQ(ReportLine(report, "Architecture:   "), "Unix");
	EXPECT_TRUE(Contains(report, "Static log:\nProbe static line\nprobe keyed line\n")) << report;
	EXPECT_TRUE(Contains(report, "probe ready")) << report;
	EXPECT_TRUE(report.size() > 17 && report.compare(report.size() - 17, 17, "-- End of report\n") == 0) << report;
	EXPECT_TRUE(Contains(m_Child.Stderr(),
		"\nKorrindale has crashed.  Debug information has been output to\n\n    " + m_sReport + "\n\n"))
		<< m_Child.Stderr();

	struct stat info;
	ASSERT_EQ(stat(m_sReport.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CrashProbe, NullWriteNamesTheAddressAndTheCrashingFunction)
{
	// In the sanitizer build AddressSanitizer would take the fault first and
	// end the probe with its own report; here the crash handler must see it.
	// Builds without the sanitizer ignore the variable.
	const char *asanOptions = std::getenv("ASAN_OPTIONS");
	m_Child.SetEnv("ASAN_OPTIONS",
		std::string(asanOptions != nullptr && *asanOptions != '\0' ? std::string(asanOptions) + ":" : "") +
			"handle_segv=0");
	const int status = Run("segv");
	ASSERT_TRUE(WIFSIGNALED(status));
	EXPECT_EQ(WTERMSIG(status), SIGKILL);
	const std::string report = Report();
	EXPECT_EQ(ReportLine(report, "Crash reason:   "), "Segmentation fault - address not mapped at 0x0000000000000000");
	EXPECT_EQ(ReportLine(report, "Crashed thread: "), "Main thread");
	// The listing starts at the faulting instruction, in the probe's main.
	EXPECT_TRUE(Contains(report, "Thread: Main thread\n")) << report;
	EXPECT_TRUE(Contains(report, "(korr_crashprobe+0x")) << report;
	EXPECT_FALSE(Contains(report, "__libc_start_main")) << report;
	EXPECT_TRUE(Contains(m_Child.RestOfStdout(), "emergency function ran\n"));
}

TEST_F(CrashProbe, UncaughtExceptionsEndInTheFatalPath)
{
	EXPECT_TRUE(ExitedWith(Run("throw"), 1));
	EXPECT_EQ(ReportLine(Report(), "Crash reason:   "), "Unhandled exception: boom");

	ChildProcess again;
	again.SetNoTerminal();
	EXPECT_TRUE(ExitedWith(again.Run({CrashProbePath(), "throw-int", m_sReport}), 1));
	EXPECT_EQ(ReportLine(Report(), "Crash reason:   "), "Unknown exception.");
}

TEST_F(CrashProbe, CAssertReportsTheBareExpression)
{
	EXPECT_TRUE(ExitedWith(Run("assert"), 1));
	const std::string report = Report();
	EXPECT_EQ(ReportLine(report, "Crash reason:   "), "probeValue == 0");
	EXPECT_TRUE(Contains(report, "Assertion failure: int main(int, char**): probeValue == 0")) << report;
}

TEST_F(CrashProbe, CAssertPerrorReportsTheErrorText)
{
	EXPECT_TRUE(ExitedWith(Run("assert-perror"), 1));
	const std::string report = Report();
	EXPECT_EQ(ReportLine(report, "Crash reason:   "), "No such file or directory");
	EXPECT_TRUE(Contains(report, "Assertion failure: int main(int, char**): No such file or directory")) << report;
}

TEST_F(CrashProbe, CAssertInALoadedLibraryEndsInTheFatalPath)
{
	EXPECT_TRUE(ExitedWith(Run("dlopen-assert", {KORR_ASSERT_LIB}), 1)) << m_Child.Stderr();
	const std::string report = Report();
	EXPECT_EQ(ReportLine(report, "Crash reason:   "), "value == 12345");
	EXPECT_TRUE(Contains(report, "Assertion failure: korr_probe_assert: value == 12345")) << report;
}

TEST_F(CrashProbe, FifthEmergencyFunctionIsFatal)
{
	EXPECT_TRUE(ExitedWith(Run("emergency"), 1));
	EXPECT_EQ(ReportLine(Report(), "Crash reason:   "),
		"Assertion 'g_iNumEmergencyFuncs + 1 < ARRAYLEN(g_pEmergencyFunc)' failed");
}

TEST_F(CrashProbe, DumpOfAllThreadsListsTheCrashingThreadOnly)
{
	EXPECT_TRUE(ExitedWith(Run("dump-all"), 1));
	const std::string report = Report();
	EXPECT_EQ(ReportLine(report, "Crash reason:   "), "probe dump");
	EXPECT_TRUE(Contains(report, "\nThread: Main thread\n")) << report;
	// Other threads cannot be traced here: their slots end the listing.
	const size_t threads = report.find("\n\nThread: Main thread\n", report.find("Checkpoints:"));
	const std::string listing = report.substr(threads, report.find("Static log:") - threads);
	EXPECT_FALSE(Contains(listing, "Probe worker")) << report;
	EXPECT_TRUE(Contains(m_Child.RestOfStdout(), "ptrace failed: Operation not permitted"));
}

TEST_F(CrashProbe, DumpOfOneThreadSaysItsContextFailed)
{
	EXPECT_TRUE(ExitedWith(Run("dump-one"), 1));
	EXPECT_EQ(ReportLine(Report(), "Crash reason:   "), "probe deadlock; GetThreadBacktraceContext failed");
}

TEST_F(CrashProbe, CrashBeforeArgumentsWereHandled)
{
	EXPECT_TRUE(ExitedWith(Run("before-args"), 1));
	EXPECT_EQ(m_Child.Stderr(), "Crash handler failed: CrashHandlerHandleArgs was not called\n");
	EXPECT_EQ(access(m_sReport.c_str(), F_OK), -1);
}

TEST_F(CrashProbe, SecondCrashWhileHandlingOneEndsAtOnce)
{
	EXPECT_TRUE(ExitedWith(Run("twice"), 1));
	EXPECT_EQ(ReportLine(Report(), "Crash reason:   "), "first");
	EXPECT_TRUE(Contains(m_Child.Stderr(), "Crash handler failed: \"second\" while still in the crash handler\n"))
		<< m_Child.Stderr();
}

TEST_F(CrashProbe, UnhandledSignalTakesItsDefaultAction)
{
	const int status = Run("default-action");
	ASSERT_TRUE(WIFSIGNALED(status));
	EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

TEST_F(CrashProbe, ReportPathThatIsALinkIsNotFollowed)
{
	const std::string target = m_Dir / "victim.txt";
	TestSupport::WriteOsFile(target, "victim");
	ASSERT_EQ(symlink(target.c_str(), m_sReport.c_str()), 0);
	EXPECT_TRUE(ExitedWith(Run("throw"), 1));
	EXPECT_EQ(ReadOsFile(target), "victim");
	EXPECT_TRUE(Contains(m_Child.Stderr(), "Couldn't open " + m_sReport + ": ")) << m_Child.Stderr();
}
