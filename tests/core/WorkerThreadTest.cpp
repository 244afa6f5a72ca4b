#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "RageUtil_WorkerThread.h"
#include "RecentLogLines.h"

namespace
{
	// Each request sleeps for its own number of milliseconds.
	class SleepingWorker : public RageWorkerThread
	{
	public:
		explicit SleepingWorker(float fHeartbeat = -1) : RageWorkerThread("Sleeper")
		{
			if (fHeartbeat != -1)
				SetHeartbeat(fHeartbeat);
			StartWorker();
		}
		~SleepingWorker() override { StopWorker(); }

		bool Run(int iMilliseconds, float fTimeout)
		{
			SetRequestTimeout(fTimeout);
			const bool bDone = SubmitRequest(iMilliseconds);
			SetRequestTimeout(-1);
			return bDone;
		}

		std::atomic<int> m_iHandled{0};
		std::atomic<int> m_iTimedOut{0};
		std::atomic<int> m_iHeartbeats{0};

	protected:
		void HandleRequest(int iRequest) override
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(iRequest));
			++m_iHandled;
		}
		void OnRequestTimedOut() override { ++m_iTimedOut; }
		void OnHeartbeat() override { ++m_iHeartbeats; }
	};

	void WaitUntil(const std::function<bool()> &condition)
	{
		for (int i = 0; i < 500 && !condition(); ++i)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}

	class WorkerThreadTest : public testing::Test
	{
	protected:
		void SetUp() override { TestSupport::EnsureLog(); }
	};
}

TEST_F(WorkerThreadTest, RequestWithinDeadlineReturnsTrueAndTheNextFollowsAtOnce)
{
	SleepingWorker worker;
	EXPECT_TRUE(worker.Run(0, 5));
	EXPECT_FALSE(worker.HasTimedOutRequest());
	EXPECT_TRUE(worker.Run(10, 5));
	EXPECT_EQ(worker.m_iHandled, 2);
	EXPECT_EQ(worker.m_iTimedOut, 0);
}

TEST_F(WorkerThreadTest, LateRequestReturnsFalseAtTheDeadlineAndIsReportedWhenItEnds)
{
	SleepingWorker worker;
	TestSupport::RecentLogLines log;
	const auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(worker.Run(400, 0.1f));
	const auto waited = std::chrono::steady_clock::now() - start;
	EXPECT_LT(waited, std::chrono::milliseconds(350));
	EXPECT_TRUE(worker.HasTimedOutRequest());
	EXPECT_EQ(log.Count("Request 400 timed out"), 0);

	WaitUntil([&] { return !worker.HasTimedOutRequest(); });
	EXPECT_FALSE(worker.HasTimedOutRequest());
	EXPECT_EQ(worker.m_iTimedOut, 1);
	EXPECT_EQ(log.Count("Request 400 timed out"), 1);
	// Back to idle: the next request works.
	EXPECT_TRUE(worker.Run(0, 5));
}

TEST_F(WorkerThreadTest, RequestWithoutDeadlineWarnsAndWaits)
{
	SleepingWorker worker;
	TestSupport::RecentLogLines log;
	EXPECT_TRUE(worker.Run(50, -1));
	EXPECT_EQ(log.Count("WARNING: Request made with timeout disabled (Sleeper, iRequest = 50)"), 1);
	EXPECT_EQ(worker.m_iHandled, 1);
}

TEST_F(WorkerThreadTest, StopWaitsForATimedOutRequest)
{
	TestSupport::RecentLogLines log;
	const auto start = std::chrono::steady_clock::now();
	{
		SleepingWorker worker;
		EXPECT_FALSE(worker.Run(300, 0.01f));
		// The destructor stops the worker, which must wait for the request.
	}
	EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
	EXPECT_EQ(log.Count("Waiting for timed-out worker thread \"Sleeper\" to complete ..."), 1);
	EXPECT_EQ(log.Count("Request 300 timed out"), 1);
}

TEST_F(WorkerThreadTest, SlowHeartbeatRunsAboutTenTimesASecond)
{
	SleepingWorker worker(0.1f);
	std::this_thread::sleep_for(std::chrono::seconds(1));
	const int iBeats = worker.m_iHeartbeats;
	EXPECT_GE(iBeats, 5);
	EXPECT_LE(iBeats, 15);

	worker.SetRequestTimeout(1);
	EXPECT_TRUE(worker.AwaitHeartbeat());
	worker.SetRequestTimeout(-1);
}

TEST_F(WorkerThreadTest, AwaitHeartbeatGivesUpAtTheDeadline)
{
	SleepingWorker worker(30); // the first beat is due at once, the next one after the test
	WaitUntil([&] { return worker.m_iHeartbeats == 1; });
	std::this_thread::sleep_for(std::chrono::milliseconds(20)); // past that beat's broadcast
	worker.SetRequestTimeout(0.05f);
	EXPECT_FALSE(worker.AwaitHeartbeat());
	worker.SetRequestTimeout(-1);
}

TEST(WorkerThreadDeathTest, AwaitHeartbeatWithoutHeartbeatIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto awaitWithoutHeartbeat = [] {
		SleepingWorker worker;
		worker.AwaitHeartbeat();
	};
	EXPECT_EXIT(awaitWithoutHeartbeat(),
		testing::ExitedWithCode(1), "Assertion 'm_fHeartbeat != -1' failed");
}
