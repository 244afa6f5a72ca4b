#include "RenderTestSupport.h"

#include "TimingRecord.h"

#include <glob.h>

namespace
{
	// The files of the folder matching the pattern.
	std::vector<std::string> Glob(const std::string &pattern)
	{
		glob_t g{};
		std::vector<std::string> out;
		if (glob(pattern.c_str(), 0, nullptr, &g) == 0)
			out.assign(g.gl_pathv, g.gl_pathv + g.gl_pathc);
		globfree(&g);
		return out;
	}
}

class TimingRecordTest : public RenderTest
{
protected:
	void TearDown() override
	{
		TimingRecord::SetForced(true);
		TimingRecord::Flush("cleanup");
		TimingRecord::SetForced(false);
		RenderTest::TearDown();
	}
};

TEST_F(TimingRecordTest, OffRecordsNothingAndFlushWritesNothing)
{
	TimingRecord::SetForced(false);
	TimingRecord::AddFrame(FrameTimingRecord());
	TimingRecord::AddPosition(1, 1);
	EXPECT_EQ(TimingRecord::GetFrameCount(), 0u);
	EXPECT_EQ(TimingRecord::GetEventCount(), 0u);
	TimingRecord::Flush("off");
	EXPECT_TRUE(Glob(m_Dir / "Logs/*.csv").empty());
}

TEST_F(TimingRecordTest, StepIsWrittenWithItsOffsetAndJudgment)
{
	TimingRecord::SetForced(true);
	TimingStep step;
	step.player = 0;
	step.column = 2;
	step.row = 48;
	step.offset = -0.010f;
	step.tns = TNS_W1;
	step.judged_us = 5000;
	TimingRecord::AddStep(step);
	TestSupport::RecentLogLines log;
	TimingRecord::Flush("probe");

	const auto files = Glob(m_Dir / "Logs/timing-*.csv");
	ASSERT_EQ(files.size(), 1u);
	const std::string text = TestSupport::ReadOsFile(files[0]);
	EXPECT_EQ(text.substr(0, 9), "# probe\r\n");
	EXPECT_NE(text.find("\r\nkind,us,player,col,row,"), std::string::npos);
	const size_t step_at = text.find("\r\nstep,5000,1,2,48,");
	ASSERT_NE(step_at, std::string::npos) << text;
	const std::string line = text.substr(step_at + 2, text.find("\r\n", step_at + 2) - step_at - 2);
	EXPECT_NE(line.find(",10.000,W1,,,"), std::string::npos) << line;
	EXPECT_EQ(std::count(line.begin(), line.end(), ','), 18) << line;
	EXPECT_EQ(log.Count("Timing recorder (probe): 1 steps judged against a note (W1 1), +10.00 ms late"), 1);
}

TEST_F(TimingRecordTest, LateFramesAndPredictions)
{
	TimingRecord::SetForced(true);
	struct Case
	{
		int64_t interval_us;
		int64_t predictionError_us;
	};
	// At 60 Hz: late beyond 25 ms; predicted right within 8333 µs.
	int64_t end = 1000000;
	for (const Case &c : {Case{25000, 8332}, Case{25001, 8333}})
	{
		FrameTimingRecord f;
		f.refreshHz = 60;
		f.previousFrameEnd_us = end;
		end += c.interval_us;
		f.updateStart_us = f.drawStart_us = f.drawEnd_us = f.frameEnd_us = end;
		f.position_us = end - 1000;
		f.shown_us = end + 10000;
		f.predicted_us = f.shown_us - c.predictionError_us;
		TimingRecord::AddFrame(f);
	}
	TestSupport::RecentLogLines log;
	TimingRecord::Flush("frames");
	EXPECT_EQ(log.Count("2 at 60 Hz"), 1);
	EXPECT_EQ(log.Count("1 late by a refresh or more"), 1);
	EXPECT_EQ(log.Count("(to the display's refresh)"), 1);
	EXPECT_EQ(log.Count("the refresh predicted right for 50.0%"), 1);
	EXPECT_EQ(Glob(m_Dir / "Logs/frames-*.csv").size(), 1u);
}

TEST_F(TimingRecordTest, ShownTimeReachesOnlyTheLast16Frames)
{
	TimingRecord::SetForced(true);
	for (int i = 0; i < 17; ++i)
	{
		FrameTimingRecord f;
		f.presentNumber = i;
		TimingRecord::AddFrame(f);
	}
	TimingRecord::SetFrameShown(0, 123);
	TimingRecord::SetFrameShown(1, 456);
	EXPECT_EQ(TimingRecord::GetFrame(0)->shown_us, 0);
	EXPECT_EQ(TimingRecord::GetFrame(1)->shown_us, 456);
}

TEST_F(TimingRecordTest, SlowFullListDropsAndWarnsAtTheNextFlushWithEvents)
{
	TimingRecord::SetForced(true);
	for (size_t i = 0; i <= TimingRecord::MAX_RECORDS; ++i)
		TimingRecord::AddFrame(FrameTimingRecord());
	EXPECT_EQ(TimingRecord::GetFrameCount(), TimingRecord::MAX_RECORDS);

	TestSupport::RecentLogLines log;
	TimingRecord::Flush("frames only");
	EXPECT_EQ(log.Count("records didn't fit"), 0);
	TimingRecord::AddPosition(1, 0);
	TimingRecord::Flush("with events");
	EXPECT_EQ(log.Count("Timing recorder: 1 records didn't fit"), 1);
}
