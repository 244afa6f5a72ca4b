#include "RageFileManager.h"
#include "RageLog.h"
#include "RageThreads.h"
#include "TestSupport.h"
#include "ThreadTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
	const std::string SLASHES(41, '/');
	const char STAMP[] = "[0-9][0-9]+:[0-9][0-9]\\.[0-9][0-9][0-9]: ";

	// Polls until `ready` answers true or two seconds pass.
	template <class Ready>
	bool WaitFor(Ready ready)
	{
		for (int i = 0; i < 200; ++i)
		{
			if (ready())
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		return ready();
	}

	bool Contains(const std::string &text, const std::string &piece) { return text.find(piece) != std::string::npos; }
}

// A log writing into a temporary folder mounted at "/".
class LogFiles : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FILEMAN = new RageFileManager("korrtest");
		FILEMAN->Mount("dir", m_Dir.Path(), "/");
		LOG = new RageLog;
	}
	void TearDown() override
	{
		delete LOG;
		LOG = nullptr;
		delete FILEMAN;
		FILEMAN = nullptr;
	}
	std::string Read(const char *name) const { return TestSupport::ReadOsFile(m_Dir / name); }

	TestSupport::TempDir m_Dir;
};

TEST_F(LogFiles, InfoWarningAndTraceReachTheirTargets)
{
	LOG->SetMainFileEnabled(true);
	LOG->SetInfoFileEnabled(true);
	LOG->SetUserFileEnabled(true);
	testing::internal::CaptureStdout();
	LOG->LogInfo("first info line\nsecond info line");
	LOG->LogWarning("careful");
	LOG->LogTrace("a trace line");
	LOG->LogUser("Song file", "/Songs/a.qv", "has no steps");
	LOG->LogTiming("took 3 ms");
	LOG->Flush();
	const std::string out = testing::internal::GetCapturedStdout();

	const std::string main = Read("Logs/log.txt");
	EXPECT_THAT(main, testing::ContainsRegex(std::string("(^|\n)") + STAMP + "first info line\n" + STAMP + "second info line\n"));
	EXPECT_THAT(main, testing::ContainsRegex("\n" + SLASHES + "\n" + STAMP + "WARNING: careful\n" + SLASHES + "\n"));
	EXPECT_THAT(main, testing::ContainsRegex(std::string(STAMP) + "a trace line\n"));
	EXPECT_THAT(main, testing::ContainsRegex(std::string(STAMP) + "Song file \"/Songs/a.qv\" has no steps\n"));

	EXPECT_EQ(Read("Logs/info.txt"), "first info line\nsecond info line\nWARNING: careful\n");
	EXPECT_EQ(Read("Logs/userlog.txt"), "Song file \"/Songs/a.qv\" has no steps\n");
	EXPECT_THAT(Read("Logs/timelog.txt"), testing::MatchesRegex(std::string(STAMP) + "took 3 ms\n"));
	EXPECT_EQ(out, "first info line\nsecond info line\n" + SLASHES + "\nWARNING: careful\n" + SLASHES + "\n");

	// The static log has the info lines and the warning, never the separators.
	const std::string staticLog = RageLog::GetStaticLog();
	EXPECT_TRUE(Contains(staticLog, "first info line\nsecond info line\nWARNING: careful\n"));
	EXPECT_FALSE(Contains(staticLog, SLASHES));
}

TEST_F(LogFiles, TextEndingInALineFeedWritesAnEmptyLine)
{
	LOG->SetMainFileEnabled(true);
	LOG->SetForceFlush(true);
	LOG->LogTrace("ends here\n");
	EXPECT_THAT(Read("Logs/log.txt"), testing::MatchesRegex(std::string(STAMP) + "ends here\n" + STAMP + "\n"));
}

TEST_F(LogFiles, ForceFlushWritesBeforeTheCallReturns)
{
	LOG->SetMainFileEnabled(true);
	LOG->SetForceFlush(true);
	LOG->LogTrace("flushed at once");
	EXPECT_TRUE(Contains(Read("Logs/log.txt"), "flushed at once\n"));
}

TEST_F(LogFiles, WriterPassPicksUpTraceLines)
{
	LOG->SetMainFileEnabled(true);
	LOG->LogTrace("picked up by the writer");
	EXPECT_TRUE(WaitFor([&] { return Contains(Read("Logs/log.txt"), "picked up by the writer\n"); }));
}

TEST_F(LogFiles, LinesOfAnyLengthAreWrittenWhole)
{
	LOG->SetMainFileEnabled(true);
	for (size_t length : {511u, 512u, 513u, 3000u})
	{
		const std::string text(length, 'x');
		LOG->LogTrace("%s", text.c_str());
		LOG->Flush();
		EXPECT_THAT(Read("Logs/log.txt"), testing::ContainsRegex(std::string(STAMP) + text + "\n")) << length;
	}
}

TEST_F(LogFiles, ManyLinesBetweenFlushesArriveWholeAndInOrder)
{
	// Several hundred kilobytes per pass, twice, so that buffers fill up and are reused.
	LOG->SetMainFileEnabled(true);
	const std::string filler(90, '.');
	int next = 0;
	for (int pass = 0; pass < 2; ++pass)
	{
		for (int i = 0; i < 4000; ++i)
			LOG->LogTrace("line %d %s", next++, filler.c_str());
		LOG->Flush();
	}

	std::istringstream main(Read("Logs/log.txt"));
	std::string line;
	int expected = 0;
	while (std::getline(main, line))
	{
		const size_t at = line.find(": line ");
		if (at == std::string::npos)
			continue;
		ASSERT_EQ(line.substr(at + 2), "line " + std::to_string(expected) + " " + filler);
		++expected;
	}
	EXPECT_EQ(expected, next);
}

TEST_F(LogFiles, InfoLinesReachStandardOutputWithoutAFlushByTheCaller)
{
	// Standard output on a file is fully buffered: only the log's own pass flushes it.
	const std::string path = m_Dir / "stdout.txt";
	fflush(stdout);
	const int saved = dup(STDOUT_FILENO);
	ASSERT_NE(freopen(path.c_str(), "w", stdout), nullptr);
	LOG->LogInfo("on its way out");
	const bool arrived = WaitFor([&] { return Contains(TestSupport::ReadOsFile(path), "on its way out\n"); });
	fflush(stdout);
	dup2(saved, STDOUT_FILENO);
	close(saved);
	clearerr(stdout);
	EXPECT_TRUE(arrived);
}

TEST_F(LogFiles, WriterThreadHasItsKernelName)
{
	bool found = false;
	if (DIR *tasks = opendir("/proc/self/task"))
	{
		while (dirent *entry = readdir(tasks))
		{
			std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
			std::string name;
			std::getline(comm, name);
			found = found || name == "RageLog";
		}
		closedir(tasks);
	}
	EXPECT_TRUE(found);
}

TEST_F(LogFiles, SwitchedOffTargetsGetNothingButRecentLinesDo)
{
	LOG->SetMainFileEnabled(true);
	LOG->SetMainFileEnabled(false);
	LOG->LogTrace("only in memory");
	LOG->Flush();
	EXPECT_FALSE(Contains(Read("Logs/log.txt"), "only in memory"));
	int found = 0;
	for (int i = 0; const char *line = RageLog::GetRecentLine(i); ++i)
		found += Contains(line, "only in memory");
	EXPECT_EQ(found, 1);
}

TEST_F(LogFiles, UnopenableFileIsReportedAndOthersStillWork)
{
	// A folder where the file should be: the main file cannot be opened.
	TestSupport::WriteOsFile(m_Dir / "Logs/log.txt/blocker", "");
	LOG->SetInfoFileEnabled(true);
	testing::internal::CaptureStderr();
	LOG->SetMainFileEnabled(true);
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_TRUE(Contains(err, "Couldn't open /Logs/log.txt: ")) << err;

	testing::internal::CaptureStdout();
	LOG->LogInfo("still written");
	LOG->Flush();
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(Read("Logs/info.txt"), "still written\n");
}

TEST_F(LogFiles, DestructorWritesTheKeyedLines)
{
	LOG->SetMainFileEnabled(true);
	LOG->SetKeyedLine("renderer", "  Renderer: null\t");
	testing::internal::CaptureStdout();
	delete LOG;
	LOG = nullptr;
	testing::internal::GetCapturedStdout();
	EXPECT_THAT(Read("Logs/log.txt"), testing::ContainsRegex(std::string(STAMP) + "Renderer: null\n"));

	// Keyed lines outlive the log object; leave none behind for other tests.
	LOG = new RageLog;
	LOG->RemoveKeyedLine("renderer");
}

using LogMemory = WithLog;

TEST_F(LogMemory, RecentLinesKeepTheLastForty)
{
	for (int i = 1; i <= 41; ++i)
		LOG->LogTrace("recent %d", i);
	EXPECT_THAT(RageLog::GetRecentLine(0), testing::MatchesRegex(std::string(STAMP) + "recent 2"));
	EXPECT_THAT(RageLog::GetRecentLine(39), testing::MatchesRegex(std::string(STAMP) + "recent 41"));
	EXPECT_EQ(RageLog::GetRecentLine(40), nullptr);
	EXPECT_EQ(RageLog::GetRecentLine(-1), nullptr);

	LOG->LogTrace("%s", std::string(3000, 'L').c_str());
	EXPECT_EQ(strlen(RageLog::GetRecentLine(39)), 1023u);
}

TEST_F(LogMemory, KeyedLinesAreReplacedAndRemovedByKey)
{
	LOG->SetKeyedLine("language", "Language: %s", "en");
	LOG->SetKeyedLine("language", "Language: %s", "de");
	EXPECT_STREQ(RageLog::GetKeyedLines(), "Language: de\n");
	LOG->SetKeyedLine("another", "Another");
	EXPECT_STREQ(RageLog::GetKeyedLines(), "Another\nLanguage: de\n");
	LOG->RemoveKeyedLine("another");
	LOG->RemoveKeyedLine("language");
	EXPECT_STREQ(RageLog::GetKeyedLines(), "");

	LOG->SetKeyedLine("huge", "%s", std::string(20000, 'k').c_str());
	EXPECT_EQ(strlen(RageLog::GetKeyedLines()), 10239u);
	LOG->RemoveKeyedLine("huge");
}

TEST_F(LogMemory, LocatedLinesStartAfterTheSourceFolder)
{
	LogAtLocation("/home/dev/korr/src/vfs/RageFile.cpp", 77, "located", false);
	EXPECT_EQ(CountRecentLinesWith("vfs/RageFile.cpp:77: located"), 1);
	LogAtLocation("elsewhere/File.cpp", 5, std::string("warned"), true);
	EXPECT_EQ(CountRecentLinesWith("WARNING: elsewhere/File.cpp:5: warned"), 1);
}

TEST(LogStaticLogDeathTest, StopsAtItsLimitWithANotice)
{
	// A fresh process: the static log keeps only the first 32 KB of a run.
	EXPECT_EXIT(
		{
			LOG = new RageLog;
			testing::internal::CaptureStdout();
			for (int i = 0; i < 400; ++i)
				LOG->LogInfo("%03d %s", i, std::string(95, 's').c_str());
			testing::internal::GetCapturedStdout();
			const std::string staticLog = RageLog::GetStaticLog();
			const std::string notice = "\nStaticlog limit reached";
			const bool ok = staticLog.size() <= 32767 && staticLog.size() > 32000 &&
				staticLog.compare(staticLog.size() - notice.size() - 1, notice.size() + 1, notice + "\n") == 0;
			fprintf(stderr, ok ? "limit ok\n" : "bad static log of %zu\n", staticLog.size());
			_exit(ok ? 0 : 2);
		},
		::testing::ExitedWithCode(0), "limit ok");
}

TEST(LogBeforeCreation, LocatedLineGoesToStandardError)
{
	ASSERT_EQ(LOG, nullptr);
	testing::internal::CaptureStderr();
	LogAtLocation("src/core/Early.cpp", 3, "too early", true);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "core/Early.cpp:3: too early\n");
}
