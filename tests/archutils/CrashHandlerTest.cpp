#include <gtest/gtest.h>

#include "BacktraceNames.h"
#include "ChildProcess.h"
#include "CrashHandler.h"
#include "CrashHandlerChild.h"
#include "TestSupport.h"

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using TestSupport::ChildProcess;
using TestSupport::CrashProbePath;
using TestSupport::ReadOsFile;
using TestSupport::TempDir;
using TestSupport::WriteOsFile;

namespace
{
	std::vector<std::string> Lines(const std::string &text)
	{
		std::vector<std::string> lines;
		size_t start = 0;
		for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
			lines.push_back(text.substr(start, end - start));
		if (start < text.size())
			lines.push_back(text.substr(start));
		return lines;
	}

	std::string ReportOf(const CrashData &data)
	{
		char *buffer = nullptr;
		size_t size = 0;
		FILE *out = open_memstream(&buffer, &size);
		WriteCrashReport(out, data);
		std::fclose(out);
		std::string text(buffer, size);
		free(buffer);
		return text;
	}

	CrashData ForcedCrash(const std::string &reason)
	{
		CrashData data;
		std::memset(&data.state, 0, sizeof(data.state));
		data.state.kind = CrashKind_Forced;
		std::strncpy(data.state.reason, reason.c_str(), sizeof(data.state.reason) - 1);
		return data;
	}

	CrashState SignalCrash(int signal, int code)
	{
		CrashState state;
		std::memset(&state, 0, sizeof(state));
		state.kind = CrashKind_Signal;
		state.signal = signal;
		state.signalInfo.si_signo = signal;
		state.signalInfo.si_code = code;
		return state;
	}

	bool Contains(const std::string &text, const std::string &part)
	{
		return text.find(part) != std::string::npos;
	}
}

TEST(NumberToText, WritesDecimalWithoutLeadingZeros)
{
	const struct { uint32_t number; const char *text; } cases[] = {
		{0, "0"}, {7, "7"}, {11, "11"}, {1000, "1000"}, {4294967295u, "4294967295"},
	};
	for (const auto &c : cases)
		EXPECT_STREQ(NumberToText(c.number), c.text);
}

TEST(CrashReasonText, SignalAndForcedReasons)
{
	CrashState sent = SignalCrash(SIGSEGV, 0);
	sent.signalInfo.si_pid = 4321;
	EXPECT_EQ(CrashReasonText(sent), "Segmentation fault - user signal from pid 4321");

	CrashState fault = SignalCrash(SIGSEGV, 1);
	fault.signalInfo.si_addr = reinterpret_cast<void *>(0x10);
	EXPECT_EQ(CrashReasonText(fault), "Segmentation fault - address not mapped at 0x0000000000000010");

	EXPECT_EQ(CrashReasonText(SignalCrash(SIGABRT, -6)), "Aborted - Unknown code 4294967290");
	EXPECT_EQ(CrashReasonText(SignalCrash(SIGTERM, 128)), "Termination - kernel signal");

	EXPECT_EQ(CrashReasonText(ForcedCrash(std::string(300, 'x')).state), std::string(255, 'x'));

	CrashState other = SignalCrash(SIGSEGV, 1);
	other.kind = 7;
	EXPECT_EQ(CrashReasonText(other), "");
}

TEST(CrashReport, EmptyReportHasEveryHeading)
{
	CrashData data = ForcedCrash("Assertion 'x' failed");
	data.crashedThread = "Main thread";
	const std::vector<std::string> lines = Lines(ReportOf(data));

	ASSERT_GE(lines.size(), 12u);
	EXPECT_TRUE(Contains(lines[0], "Korrindale")) << lines[0];
	EXPECT_TRUE(Contains(lines[0], " crash report (build ")) << lines[0];
	EXPECT_EQ(lines[1], std::string(38, '-'));
	EXPECT_EQ(lines[2], "");
	auto at = [&](const std::string &line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
	EXPECT_LT(at("Architecture:   Unix"), at("Crash reason:   Assertion 'x' failed"));
	EXPECT_LT(at("Crash reason:   Assertion 'x' failed"), at("Crashed thread: Main thread"));
	EXPECT_LT(at("Crashed thread: Main thread"), at("Checkpoints:"));
	EXPECT_LT(at("Checkpoints:"), at("Static log:"));
	EXPECT_LT(at("Static log:"), at("Partial log:"));
	EXPECT_EQ(lines.back(), "-- End of report");
}

TEST(CrashReport, ListsThreadsLogsAndCheckpoints)
{
	CrashData data = ForcedCrash("reason");
	std::strcpy(data.state.threadName[0], "Main thread");
	data.state.backtrace[0][0] = uint64_t(uintptr_t(&SymbolFileFor)) + 2;
	data.state.backtrace[0][1] = uint64_t(uintptr_t(dlsym(RTLD_DEFAULT, "__libc_start_main"))) + 16;
	data.state.backtrace[0][2] = uint64_t(uintptr_t(&SymbolFileFor)) + 3; // after the end of the listing
	std::strcpy(data.state.threadName[1], "Untraceable");
	data.state.backtrace[1][0] = CRASH_NO_BACKTRACE;
	std::strcpy(data.state.threadName[2], "Not listed"); // slot 3 onward ends at the first empty slot
	std::strcpy(data.state.threadName[3], "After the gap");
	data.state.backtrace[3][0] = 0x1234;
	data.checkpoints = "Thread: Main thread\n        A.cpp:1 first\n$$        B.cpp:2 second\n";
	data.staticLog = "Probe static line\n";
	data.keyedLines = "keyed line\n";
	data.recentLines = {"00:00.001: one", "00:00.002: two"};
	SetCrashedProcess(getpid(), OwnModuleBase(), OwnModulePath());

	const std::string report = ReportOf(data);
	const std::string expectedTail = "Checkpoints:\n"
		"Thread: Main thread\n        A.cpp:1 first\n        B.cpp:2 second\n\n"
		"Thread: Main thread\n";
	EXPECT_TRUE(Contains(report, expectedTail)) << report;
	EXPECT_TRUE(Contains(report, "_Z13SymbolFileFor")) << report;
	EXPECT_FALSE(Contains(report, "__libc_start_main")) << report;
	EXPECT_TRUE(Contains(report, "\nThread: Untraceable\nNo backtrace method available.\n\n")) << report;
	EXPECT_FALSE(Contains(report, "Not listed"));
	EXPECT_FALSE(Contains(report, "After the gap"));
	EXPECT_TRUE(Contains(report, "Static log:\nProbe static line\nkeyed line\n\nPartial log:\n"
								 "00:00.001: one\n00:00.002: two\n\n-- End of report\n"))
		<< report;
	// One engine frame: the libc start ends the listing before the third.
	size_t engineFrames = 0;
	for (const std::string &line : Lines(report))
		engineFrames += Contains(line, "_Z13SymbolFileFor") ? 1 : 0;
	EXPECT_EQ(engineFrames, 1u);
}

TEST(CrashProtocol, WhatTheParentSendsTheChildReads)
{
	CrashState state = SignalCrash(SIGBUS, 2);
	std::strcpy(state.threadName[0], "Sender");
	state.backtrace[0][0] = 0xabc;
	PrepareCrashHandler();
	SetCrashReportPath("/some/report.txt");

	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	bool sent = false;
	std::thread sender([&] {
		sent = SendCrashState(fds[1], state);
		close(fds[1]);
	});
	CrashData data;
	const bool read = ReadCrashData(fds[0], data);
	sender.join();
	close(fds[0]);

	ASSERT_TRUE(sent);
	ASSERT_TRUE(read);
	EXPECT_EQ(std::memcmp(&data.state, &state, sizeof(state)), 0);
	EXPECT_EQ(data.reportPath, "/some/report.txt");
	EXPECT_EQ(data.parentModuleBase, OwnModuleBase());
	EXPECT_LE(data.recentLines.size(), 40u);
}

TEST(CrashProtocol, ChildStartedByHandWritesNoReport)
{
	ChildProcess child;
	child.SetFd3("/dev/null");
	const int status = child.Run({CrashProbePath(), "--private-do-crash-handler"});
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
	EXPECT_EQ(child.Stderr(), "Crash handler: EOF communicating with parent.\n");
}

TEST(CrashReportFile, RefusesSymbolicLinksAndOthersFiles)
{
	TempDir dir;
	WriteOsFile(dir / "target.txt", "keep me");
	ASSERT_EQ(symlink((dir / "target.txt").c_str(), (dir / "link.txt").c_str()), 0);
	std::string error;
	EXPECT_EQ(OpenCrashReportFile(dir / "link.txt", error), nullptr);
	EXPECT_FALSE(error.empty());
	EXPECT_EQ(ReadOsFile(dir / "target.txt"), "keep me");

	WriteOsFile(dir / "old.txt", "an older, longer report");
	FILE *f = OpenCrashReportFile(dir / "old.txt", error);
	ASSERT_NE(f, nullptr);
	std::fputs("new", f);
	std::fclose(f);
	EXPECT_EQ(ReadOsFile(dir / "old.txt"), "new");

	f = OpenCrashReportFile(dir / "fresh.txt", error);
	ASSERT_NE(f, nullptr);
	std::fclose(f);
	struct stat info;
	ASSERT_EQ(stat((dir / "fresh.txt").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0600u);
}
