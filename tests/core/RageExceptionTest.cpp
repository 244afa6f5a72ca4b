#include "RageException.h"
#include "RageThreads.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
	std::string Checkpoints()
	{
		static char buffer[32768];
		CollectCheckpoints(buffer, sizeof(buffer), "\n");
		return buffer;
	}

	// The report section of the thread with this heading, up to the next heading.
	std::string SectionOf(const std::string &report, const std::string &heading)
	{
		const size_t start = report.find(heading + "\n");
		if (start == std::string::npos)
			return std::string();
		const size_t body = start + heading.size() + 1;
		size_t end = body;
		while (end < report.size() && report.compare(end, 8, "        ") == 0)
			end = report.find('\n', end) + 1;
		return report.substr(body, end - body);
	}

	struct SevenCheckpoints
	{
		std::string section;
		static int Main(void *p)
		{
			for (int i = 1; i <= 7; ++i)
				RecordCheckpointString("/home/dev/korr/src/core/deeper/Place.cpp", 100 + i, "cp" + std::to_string(i));
			static_cast<SevenCheckpoints *>(p)->section = SectionOf(Checkpoints(), "Thread: Seven checkpoints");
			return 0;
		}
	};
}

TEST(Checkpoints, EachThreadKeepsItsLastFive)
{
	SevenCheckpoints run;
	RageThread thread;
	thread.SetName("Seven checkpoints");
	thread.Create(SevenCheckpoints::Main, &run);
	thread.Wait();
	EXPECT_EQ(run.section,
		"        Place.cpp:103 cp3\n"
		"        Place.cpp:104 cp4\n"
		"        Place.cpp:105 cp5\n"
		"        Place.cpp:106 cp6\n"
		"        Place.cpp:107 cp7\n");
}

TEST(Checkpoints, FileNamesAreReducedAndNullMessagesAllowed)
{
	struct Case
	{
		const char *file;
		const char *message;
		const char *text;
	};
	const Case cases[] = {
		{"/build/src/a/b/File.cpp", "msg", "        File.cpp:12 msg"},
		{"C:\\dev\\Win.cpp", "msg", "        Win.cpp:12 msg"},
		{"Plain.cpp", nullptr, "        Plain.cpp:12 "},
		{"/ends/with/slash/", "m", "        /ends/with/slash/:12 m"},
	};
	ThreadRegistration registration("Reducing");
	for (const Case &c : cases)
	{
		RecordCheckpoint(c.file, 12, c.message);
		const std::string section = SectionOf(Checkpoints(), "Thread: Reducing");
		EXPECT_NE(section.find(std::string(c.text) + "\n"), std::string::npos) << c.file << "\n" << section;
	}
}

TEST(Checkpoints, ReportIsCutToTheBuffer)
{
	ThreadRegistration registration("Cut report");
	RecordCheckpoint("Cut.cpp", 1, "a checkpoint that is longer than the buffer");
	char buffer[16];
	memset(buffer, 'x', sizeof(buffer));
	CollectCheckpoints(buffer, sizeof(buffer), "\n");
	EXPECT_EQ(strlen(buffer), sizeof(buffer) - 1);
}

using CheckpointLogging = WithLog;

TEST_F(CheckpointLogging, WritesEachCheckpointAsATraceLineWhenOn)
{
	RecordCheckpoint("Quiet.cpp", 1, "not logged");
	SetCheckpointLogging(true);
	RecordCheckpoint("Loud.cpp", 2, "logged");
	SetCheckpointLogging(false);
	EXPECT_EQ(CountRecentLinesWith("        Loud.cpp:2 logged"), 1);
	EXPECT_EQ(CountRecentLinesWith("not logged"), 0);
}

TEST(CheckpointsDeathTest, UnknownThreadSectionAppearsOnlyWithACheckpoint)
{
	// A fresh process, so that no earlier test left checkpoints in the shared slot.
	EXPECT_EXIT(
		{
			if (Checkpoints().find("Unknown thread") != std::string::npos)
			{
				fprintf(stderr, "section shown while empty\n");
				exit(2);
			}
			std::thread foreign([] { RecordCheckpoint("Foreign.cpp", 5, "from a foreign thread"); });
			foreign.join();
			fprintf(stderr, "%s", SectionOf(Checkpoints(), "Unknown thread").c_str());
			exit(0);
		},
		::testing::ExitedWithCode(0), "^        Foreign.cpp:5 from a foreign thread\n$");
}

TEST(RageExceptionDeathTest, ThrowOnTheHandlerThreadLogsTheBannerAndRunsTheHandler)
{
	EXPECT_EXIT(
		{
			LOG = new RageLog;
			RageException::SetFatalErrorHandler([](const std::string &message) {
				// The banner is in the log before the handler runs.
				for (int i = 0; const char *line = RageLog::GetRecentLine(i); ++i)
					fprintf(stderr, "%s\n", strchr(line, ' ') + 1);
				fprintf(stderr, "handler got: %s\n", message.c_str());
			});
			RageException::Throw("bad %s %i", "thing", 42);
		},
		::testing::ExitedWithCode(1),
		"\n/{54}\nException: bad thing 42\n/{54}\n\nhandler got: bad thing 42\n$");
}

TEST(RageExceptionDeathTest, EmptyMessageIsReplacedSoTheDialogNeverShowsNothing)
{
	EXPECT_EXIT(
		{
			RageException::SetFatalErrorHandler(
				[](const std::string &message) { fprintf(stderr, "handler got: [%s]\n", message.c_str()); });
			RageException::Throw("%s", "");
		},
		::testing::ExitedWithCode(1), "handler got: \\[Unknown fatal error \\(no message was given\\)\\.\\]");
}

TEST(RageExceptionDeathTest, ThrowOnAnotherThreadTakesTheFatalPath)
{
	EXPECT_EXIT(
		{
			RageException::SetFatalErrorHandler([](const std::string &) { fprintf(stderr, "handler ran\n"); });
			std::thread worker([] { RageException::Throw("worker failed"); });
			worker.join();
			exit(0);
		},
		::testing::ExitedWithCode(1), "RageException::Throw\\(\\) on another thread: worker failed");
}

TEST(RageExceptionDeathTest, ThrowBeforeAHandlerExists)
{
	EXPECT_EXIT(RageException::Throw("no handler yet"), ::testing::ExitedWithCode(1), "");
}

TEST(AssertDeathTest, FailedAssertionNamesTheExpression)
{
	int value = 3;
	EXPECT_EXIT(ASSERT(value == 4), ::testing::ExitedWithCode(1), "Assertion 'value == 4' failed");
	EXPECT_EXIT(ASSERT_M(value == 4, "three"), ::testing::ExitedWithCode(1), "Assertion 'value == 4' failed: three");
	EXPECT_EXIT(FAIL_M("plain failure"), ::testing::ExitedWithCode(1), "plain failure");
}
