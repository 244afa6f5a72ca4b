#include <gtest/gtest.h>

#include "GameLoop.h"
#include "RecentLogLines.h"

namespace
{
	uint64_t g_iNowUs = 0;
	uint64_t FakeClock() { return g_iNowUs; }

	class SlowFrameLog : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::EnsureLog();
			g_iNowUs = 100000000;
			GameLoop::SetClock(FakeClock);
			GameLoop::ResetSlowFrameLog();
		}
		void TearDown() override { GameLoop::SetClock(nullptr); }

		static GameLoop::FrameReport Frame(uint64_t iElapsedMs, bool bGameplay = false)
		{
			GameLoop::FrameReport r;
			r.sTopScreen = "ScreenTitleMenu";
			r.bTopIsGameplay = bGameplay;
			r.iElapsedUs = iElapsedMs * 1000;
			r.sSlowestStep = "screen update";
			r.iSlowestStepUs = 200500;
			return r;
		}
	};
}

TEST_F(SlowFrameLog, OneLinePerTenSecondsCountingTheSkippedFrames)
{
	TestSupport::RecentLogLines log;
	EXPECT_EQ(GameLoop::CheckSlowFrame(Frame(300)), "Slow frame on ScreenTitleMenu: 300 ms (screen update 200 ms)");
	g_iNowUs += 1000000;
	EXPECT_EQ(GameLoop::CheckSlowFrame(Frame(300)), "");
	g_iNowUs += 1000000;
	EXPECT_EQ(GameLoop::CheckSlowFrame(Frame(300)), "");
	g_iNowUs += 10000000;
	EXPECT_EQ(GameLoop::CheckSlowFrame(Frame(310)),
		"Slow frame on ScreenTitleMenu: 310 ms (screen update 200 ms); 2 more since the last line");
	EXPECT_EQ(log.Count("Slow frame on"), 2);
}

TEST_F(SlowFrameLog, FastFramesGameplayAndNoScreenAreNeverLogged)
{
	EXPECT_EQ(GameLoop::CheckSlowFrame(Frame(249)), "");
	EXPECT_EQ(GameLoop::CheckSlowFrame(Frame(400, true)), "");
	GameLoop::FrameReport noScreen = Frame(400);
	noScreen.sTopScreen.clear();
	EXPECT_EQ(GameLoop::CheckSlowFrame(noScreen), "");
	// None of them counted as a skipped slow frame.
	EXPECT_EQ(GameLoop::CheckSlowFrame(Frame(250)), "Slow frame on ScreenTitleMenu: 250 ms (screen update 200 ms)");
}
