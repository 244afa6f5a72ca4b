#include "RageTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(RageTimer, PlusCarriesAndBorrowsWholeSeconds)
{
	struct Case
	{
		uint64_t secs, us;
		float seconds;
		uint64_t wantSecs, wantUs;
	};
	const Case cases[] = {
		{7, 900000, 0.25f, 8, 150000},
		{7, 100000, -0.25f, 6, 850000},
		{7, 100000, 2.0f, 9, 100000},
		{7, 100000, -2.0f, 5, 100000},
		{0, 999999, 0.0f, 0, 999999},
	};
	for (const Case &c : cases)
	{
		const RageTimer result = RageTimer(c.secs, c.us).Plus(c.seconds);
		EXPECT_EQ(result.m_secs, c.wantSecs) << c.secs << " s " << c.us << " us + " << c.seconds;
		EXPECT_EQ(result.m_us, c.wantUs) << c.secs << " s " << c.us << " us + " << c.seconds;
	}
}

TEST(RageTimer, MinusBorrowsASecond)
{
	EXPECT_FLOAT_EQ(RageTimer(5, 100).Minus(RageTimer(4, 900)), 0.9992f);
	EXPECT_FLOAT_EQ(RageTimer(4, 900).Minus(RageTimer(5, 100)), -0.9992f);
	EXPECT_EQ(RageTimer(5, 100).Minus(RageTimer(5, 100)), 0.0f);
}

TEST(RageTimer, IsBeforeComparesSecondsThenMicroseconds)
{
	EXPECT_FALSE(RageTimer(4, 5).IsBefore(RageTimer(4, 5)));
	EXPECT_TRUE(RageTimer(3, 999999).IsBefore(RageTimer(4, 0)));
	EXPECT_FALSE(RageTimer(4, 0).IsBefore(RageTimer(3, 999999)));
	EXPECT_TRUE(RageTimer(4, 1).IsBefore(RageTimer(4, 2)));
}

TEST(RageTimer, TakeElapsedMovesTheTimerToNow)
{
	RageTimer timer;
	timer.Reset();
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_GE(timer.TakeElapsed(), 0.019f);
	EXPECT_LT(timer.TakeElapsed(), 0.015f);
}

TEST(RageTimer, HalfwayLiesBetweenTheTimerAndNow)
{
	RageTimer start;
	start.Reset();
	std::this_thread::sleep_for(std::chrono::milliseconds(40));
	const RageTimer half = start.Halfway();
	const float fromStart = half.Minus(start);
	EXPECT_GE(fromStart, 0.019f);
	EXPECT_LT(fromStart, 0.5f);
}

TEST(Clock, ReadingsNeverDecrease)
{
	EXPECT_EQ(GetTimeBaseClock(), CLOCK_MONOTONIC);
	int64_t last = GetMonotonicMicroseconds();
	for (int i = 0; i < 10000; ++i)
	{
		const int64_t now = GetMonotonicMicroseconds();
		ASSERT_GE(now, last);
		last = now;
	}
}

TEST(Clock, SinceStartFunctionsAgree)
{
	const uint64_t us = GetMicrosecondsSinceStart();
	const double seconds = GetTimeSinceStart();
	const uint32_t whole = GetWholeSecondsSinceStart();
	EXPECT_GE(seconds, double(us) / 1e6);
	EXPECT_LT(seconds - double(us) / 1e6, 0.5);
	EXPECT_LE(whole, uint32_t(seconds));
}

TEST(ClockFallbackCorrection, WallClockSetBackNeverRunsBackwards)
{
	ClockFallbackCorrection clock;
	const int64_t start = 1'000'000'000'000;
	EXPECT_EQ(clock.Correct(start), start);
	// Set back by 10 s: resumes where it was.
	EXPECT_EQ(clock.Correct(start - 10'000'000), start);
	// Time that truly passed after the jump still counts.
	EXPECT_EQ(clock.Correct(start - 10'000'000 + 500'000), start + 500'000);
	// Forward jumps pass through unchanged.
	EXPECT_EQ(clock.Correct(start + 60'000'000), start + 70'000'000);
}
