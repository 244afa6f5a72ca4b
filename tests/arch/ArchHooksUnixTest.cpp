#include <gtest/gtest.h>

#include "ArchHooks_Unix.h"
#include "ChildProcess.h"
#include "CommandRunner.h"
#include "RecentLogLines.h"
#include "TestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>

using TestSupport::ChildProcess;
using TestSupport::CrashProbePath;
using TestSupport::RecentLogLines;
using TestSupport::TempDir;
using TestSupport::WriteOsFile;

namespace
{
	// Records commands instead of running them; answers with fixed statuses.
	class RecordingRunner : public CommandRunner
	{
	public:
		int Run(const std::string &command) override
		{
			commands.push_back(command);
			return status;
		}
		bool ReadOutput(const std::string &command, std::string &output) override
		{
			commands.push_back(command);
			output = "";
			return true;
		}
		std::vector<std::string> commands;
		int status = 0;
	};

	class WithRecordingRunner : public testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::EnsureLog();
			CommandRunner::Set(&m_Runner);
		}
		void TearDown() override { CommandRunner::Set(nullptr); }
		RecordingRunner m_Runner;
		ArchHooks_Unix m_Hooks;
	};

	struct tm Time(int year, int month, int day, int hour, int minute, int second)
	{
		struct tm t = {};
		t.tm_year = year - 1900;
		t.tm_mon = month - 1;
		t.tm_mday = day;
		t.tm_hour = hour;
		t.tm_min = minute;
		t.tm_sec = second;
		return t;
	}

	std::string Probe(ChildProcess &child, const std::vector<std::string> &args)
	{
		std::vector<std::string> all = {CrashProbePath()};
		all.insert(all.end(), args.begin(), args.end());
		const int status = child.Run(all);
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.Stderr();
		return child.RestOfStdout();
	}

	bool Contains(const std::string &text, const std::string &part)
	{
		return text.find(part) != std::string::npos;
	}
}

TEST_F(WithRecordingRunner, SetSystemTimeRunsDateThenHwclock)
{
	RecentLogLines log;
	m_Hooks.SetSystemTime(Time(2024, 5, 6, 13, 45, 7));
	ASSERT_EQ(m_Runner.commands.size(), 2u);
	EXPECT_EQ(m_Runner.commands[0], "date 050613452024.07");
	EXPECT_EQ(m_Runner.commands[1], "hwclock --systohc");
	EXPECT_EQ(log.Count("executing 'date 050613452024.07'"), 1);
	EXPECT_EQ(log.Count("failed"), 0);

	m_Hooks.SetSystemTime(Time(1999, 12, 31, 0, 0, 0));
	EXPECT_EQ(m_Runner.commands[2], "date 123100001999.00");
}

TEST_F(WithRecordingRunner, FailedClockCommandsOnlyLog)
{
	const struct { int status; bool failed; } cases[] = {
		{-1, true}, {127, true}, {1 << 8, true}, {9 /* killed by a signal */, true}, {0, false},
	};
	for (const auto &c : cases)
	{
		m_Runner.status = c.status;
		RecentLogLines log;
		m_Hooks.SetSystemTime(Time(2024, 5, 6, 13, 45, 7));
		EXPECT_EQ(log.Count("'date 050613452024.07' failed"), c.failed ? 1 : 0) << c.status;
		EXPECT_EQ(log.Count("'hwclock --systohc' failed"), c.failed ? 1 : 0) << c.status;
	}
}

TEST_F(WithRecordingRunner, ClipboardWarnsOnEveryCall)
{
	RecentLogLines log;
	EXPECT_EQ(m_Hooks.GetClipboard(), "");
	EXPECT_EQ(m_Hooks.GetClipboard(), "");
	EXPECT_EQ(log.Count("ArchHooks_Unix: GetClipboard(): Compiled without any supported clipboard source!"), 2);
}

TEST(ArchHooksUnix, NamesThePlatform)
{
	ArchHooks_Unix hooks;
	EXPECT_EQ(hooks.GetArchName(), "Unix");
	EXPECT_FLOAT_EQ(hooks.GetScreenAspectRatio(), 4.0f / 3.0f);
	EXPECT_EQ(hooks.ResolveFolderReference("x"), "");
}

TEST(ShellQuote, QuotesForTheShell)
{
	EXPECT_EQ(ShellQuote(""), "''");
	EXPECT_EQ(ShellQuote("a b"), "'a b'");
	EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
}

TEST(SystemLanguage, FromLocale)
{
	const struct { const char *lang, *language; } cases[] = {
		{"en_US.UTF-8", "en"}, {"zh_TW.UTF-8", "zh-Hant"}, {"zh_SG", "zh-Hans"}, {"zh_CN.GB2312", "zh-Hans"},
		{"zh_HK", "zh-Hant"}, {"zh_MO", "zh"}, {"zh", "zh"}, {"C", "C"}, {"POSIX", "PO"},
		{"C.UTF-8", "C."}, {"", ""},
	};
	for (const auto &c : cases)
		EXPECT_EQ(LanguageFromLocale(c.lang), c.language) << c.lang;
}

TEST(SystemLanguage, FromTheEnvironment)
{
	ChildProcess set;
	set.SetEnv("LANG", "zh_TW.UTF-8");
	EXPECT_TRUE(Contains(Probe(set, {"language", "/dev/null"}), "language: [zh-Hant]"));

	ChildProcess empty;
	empty.SetEnv("LANG", "");
	empty.SetEnv("HOME", "");
	const std::string emptyOut = Probe(empty, {"language", "/dev/null"});
	EXPECT_TRUE(Contains(emptyOut, "language: []"));
	EXPECT_FALSE(Contains(emptyOut, "Unable to determine system language"));
	EXPECT_TRUE(Contains(emptyOut, "desktop: [/Desktop/tarvoline5/]"));

	ChildProcess unset;
	unset.UnsetEnv("LANG");
	const std::string unsetOut = Probe(unset, {"language", "/dev/null"});
	EXPECT_TRUE(Contains(unsetOut, "language: [en]"));
	EXPECT_TRUE(Contains(unsetOut, "WARNING: Unable to determine system language. Using English.")) << unsetOut;
}

class FolderChooser : public testing::Test
{
protected:
	// A fake chooser on PATH that records its arguments and prints a folder.
	void AddTool(const std::string &name)
	{
		const std::string script = m_Bin / name;
		WriteOsFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + (m_Bin / "args") +
			"\nprintf '/picked/folder\\r\\n'\n");
		chmod(script.c_str(), 0755);
	}
	std::string Run(ChildProcess &child, const std::string &title, const std::string &start)
	{
		child.SetEnv("PATH", m_Bin.Path() + ":/usr/bin:/bin");
		return Probe(child, {"choose-folder", "/dev/null", title, start});
	}
	std::string Args() const { return TestSupport::ReadOsFile(m_Bin / "args"); }

	TempDir m_Bin;
};

TEST_F(FolderChooser, ZenityGetsTheQuotedTitleAndStartFolder)
{
	AddTool("zenity");
	AddTool("kdialog");
	ChildProcess child;
	child.SetEnv("DISPLAY", ":0");
	child.UnsetEnv("WAYLAND_DISPLAY");
	const std::string out = Run(child, "Ann's songs", "/media/ann");
	EXPECT_TRUE(Contains(out, "can choose: 1"));
	EXPECT_TRUE(Contains(out, "folder: [/picked/folder]")) << out;
	EXPECT_EQ(Args(), "--file-selection\n--directory\n--title=Ann's songs\n--filename=/media/ann/\n");
}

TEST_F(FolderChooser, KdialogStartsAtTheWorkingFolderByDefault)
{
	AddTool("kdialog");
	ChildProcess child;
	child.UnsetEnv("DISPLAY");
	child.SetEnv("WAYLAND_DISPLAY", "");
	EXPECT_TRUE(Contains(Run(child, "Pick", ""), "folder: [/picked/folder]"));
	EXPECT_EQ(Args(), "--title\nPick\n--getexistingdirectory\n.\n");
}

TEST_F(FolderChooser, NothingWithoutADisplayOrATool)
{
	AddTool("zenity");
	ChildProcess noDisplay;
	noDisplay.UnsetEnv("DISPLAY");
	noDisplay.UnsetEnv("WAYLAND_DISPLAY");
	const std::string out = Run(noDisplay, "Pick", "");
	EXPECT_TRUE(Contains(out, "can choose: 0"));
	EXPECT_TRUE(Contains(out, "folder: []"));

	TempDir empty;
	ChildProcess noTool;
	noTool.SetEnv("DISPLAY", ":0");
	noTool.SetEnv("PATH", empty.Path());
	EXPECT_TRUE(Contains(Probe(noTool, {"choose-folder", "/dev/null", "Pick", ""}), "can choose: 0"));
}
