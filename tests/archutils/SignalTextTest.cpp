#include <gtest/gtest.h>

#include "SignalText.h"

#include <csignal>
#include <string>

TEST(SignalText, NamesKnownSignalsAndNumbersOthers)
{
	const struct { int signal; const char *text; } cases[] = {
		{SIGHUP, "Hangup"},
		{SIGABRT, "Aborted"},
		{SIGSEGV, "Segmentation fault"},
		{SIGPIPE, "Broken pipe"},
		{SIGVTALRM, "Virtual alarm clock"},
		{SIGKILL, "Unknown signal 9"},
		{-1, "Unknown signal 4294967295"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(std::string(SignalText(c.signal)), c.text) << c.signal;
}

TEST(SignalCauseText, CommonCodesWinOverPerSignalOnes)
{
	const struct { int signal; int code; const char *text; } cases[] = {
		{SIGSEGV, 0, "user signal"},
		{SIGSEGV, 128, "kernel signal"},
		{SIGSEGV, 1, "address not mapped"},
		{SIGSEGV, 2, "invalid permissions"},
		{SIGSEGV, 3, "Unknown code 3"},
		{SIGFPE, 8, "subscript out of range"},
		{SIGILL, 8, "internal stack error"},
		{SIGTRAP, 2, "process trace trap"},
		{SIGCHLD, 6, "stopped child has continued"},
		{SIGIO, 6, "device disconnected"},
		{SIGABRT, -6, "Unknown code 4294967290"},
		{SIGABRT, -5, "queued SIGIO"},
		{SIGTERM, 1, "Unknown code 1"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(std::string(SignalCauseText(c.signal, c.code)), c.text) << c.signal << " " << c.code;
}
