#include "RageThreads.h"
#include "RageUtil.h"
#include "Threads_Pthreads.h"
#include "RageTimer.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
	// Answers from another thread whether it could take the mutex right now.
	bool OtherThreadCanTake(RageMutex &mutex)
	{
		bool taken = false;
		std::thread other([&] {
			taken = mutex.TryLock();
			if (taken)
				mutex.Unlock();
		});
		other.join();
		return taken;
	}

	void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}

TEST(RageMutex, RecursiveLockIsFreeAfterAsManyUnlocks)
{
	RageMutex mutex("Recursive");
	for (int i = 0; i < 3; ++i)
		mutex.Lock();
	EXPECT_TRUE(mutex.IsLockedByThisThread());
	for (int i = 0; i < 2; ++i)
	{
		mutex.Unlock();
		EXPECT_FALSE(OtherThreadCanTake(mutex)) << "after unlock " << i + 1;
	}
	mutex.Unlock();
	EXPECT_FALSE(mutex.IsLockedByThisThread());
	EXPECT_TRUE(OtherThreadCanTake(mutex));
}

TEST(RageMutex, TryLockByOwnerCountsAndByOthersFailsAtOnce)
{
	RageMutex mutex("TryLock");
	mutex.Lock();
	EXPECT_TRUE(mutex.TryLock());

	const auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(OtherThreadCanTake(mutex));
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

	mutex.Unlock();
	EXPECT_FALSE(OtherThreadCanTake(mutex));
	mutex.Unlock();
	EXPECT_TRUE(OtherThreadCanTake(mutex));
}

TEST(RageEvent, WaitWithoutTimeOutReturnsWhenSignalled)
{
	RageEvent event("Signalled");
	bool ready = false;
	std::thread signaller([&] {
		SleepMs(20);
		event.Lock();
		ready = true;
		event.Signal();
		event.Unlock();
	});

	event.Lock();
	while (!ready)
		EXPECT_TRUE(event.Wait(&ZeroTimer));
	EXPECT_TRUE(event.IsLockedByThisThread());
	event.Unlock();
	signaller.join();
}

TEST(RageEvent, DeadlinePassesWithoutSignal)
{
	RageEvent event("Deadline");
	EXPECT_TRUE(event.WaitTimeoutSupported());
	event.Lock();
	RageTimer deadline;
	deadline.Reset();
	const RageTimer start = deadline;
	deadline = deadline.Plus(0.05f);

	EXPECT_FALSE(event.Wait(&deadline));
	const float waited = start.SecondsAgo();
	EXPECT_GE(waited, 0.05f);
	EXPECT_LT(waited, 1.0f);
	EXPECT_TRUE(event.IsLockedByThisThread());
	// The mutex is really held again: nobody else can take it.
	EXPECT_FALSE(OtherThreadCanTake(event));
	event.Unlock();
}

TEST(RageEvent, MonotonicDeadlineConvertsToTheWallClock)
{
	struct Case
	{
		RageTimer deadline, now;
		timespec wallNow;
		timespec want;
	};
	const Case cases[] = {
		{{10, 500000}, {10, 0}, {1000, 200000000}, {1000, 700000000}},
		{{11, 100000}, {10, 900000}, {1000, 950000000}, {1001, 150000000}},
		// A deadline already passed lies before the wall clock's now.
		{{9, 0}, {10, 0}, {1000, 0}, {999, 0}},
	};
	for (const Case &c : cases)
	{
		const timespec got = MonotonicDeadlineToWallClock(c.deadline, c.now, c.wallNow);
		EXPECT_EQ(got.tv_sec, c.want.tv_sec);
		EXPECT_NEAR(double(got.tv_nsec), double(c.want.tv_nsec), 2000.0);
	}
}

TEST(RageEvent, BroadcastWakesEveryWaiter)
{
	RageEvent event("Broadcast");
	bool go = false;
	int woken = 0;
	std::vector<std::thread> waiters;
	for (int i = 0; i < 3; ++i)
	{
		waiters.emplace_back([&] {
			event.Lock();
			while (!go)
				event.Wait();
			++woken;
			event.Unlock();
		});
	}
	SleepMs(20);
	event.Lock();
	go = true;
	event.Broadcast();
	event.Unlock();
	for (std::thread &t : waiters)
		t.join();
	EXPECT_EQ(woken, 3);
}

TEST(RageSemaphore, CountsDown)
{
	RageSemaphore sema("Count", 2);
	EXPECT_EQ(sema.GetValue(), 2);
	sema.Wait();
	sema.Wait();
	EXPECT_FALSE(sema.TryWait());
	sema.Post();
	EXPECT_TRUE(sema.TryWait());
	EXPECT_EQ(sema.GetValue(), 0);
}

TEST(RageSemaphore, TwoQuickPostsWakeTwoWaiters)
{
	RageSemaphore sema("TwoWaiters");
	std::thread a([&] { sema.Wait(); });
	std::thread b([&] { sema.Wait(); });
	SleepMs(30);
	const auto start = std::chrono::steady_clock::now();
	sema.Post();
	sema.Post();
	a.join();
	b.join();
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

using ScopedMutexLockTiming = WithLog;

TEST_F(ScopedMutexLockTiming, OnlyLongHoldsAreReported)
{
	RageMutex mutex("Timed");
	const int longLine = __LINE__ + 1;
	ScopedMutexLock longHold(mutex, "src/somewhere/Timed.cpp", longLine);
	SleepMs(40);
	longHold.Unlock();
	EXPECT_EQ(CountRecentLinesWith(FormatString("Lock at src/somewhere/Timed.cpp:%i took ", longLine)), 1);

	RageTimer held;
	held.Reset();
	const int shortLine = __LINE__ + 1;
	ScopedMutexLock shortHold(mutex, "src/somewhere/Timed.cpp", shortLine);
	SleepMs(2);
	shortHold.Unlock();
	// A busy machine may preempt the holder past the limit; then the line is right.
	if (held.SecondsAgo() < 0.015f)
		EXPECT_EQ(CountRecentLinesWith(FormatString("Lock at src/somewhere/Timed.cpp:%i took ", shortLine)), 0);
}

TEST(RageEventDeathTest, MisuseIsFatal)
{
	RageEvent event("Misused");
	EXPECT_EXIT(
		{
			event.Lock();
			event.Lock();
			event.Signal();
		},
		::testing::ExitedWithCode(1), "Assertion 'm_LockCnt == 0' failed");
	EXPECT_EXIT(event.Broadcast(), ::testing::ExitedWithCode(1), "Assertion 'IsLockedByThisThread\\(\\)' failed");
}

namespace
{
	struct HolderArgs
	{
		RageMutex *mutex;
		RageSemaphore *held;
	};

	int HoldAndSleep(void *p)
	{
		auto *args = static_cast<HolderArgs *>(p);
		args->mutex->Lock();
		args->held->Post();
		std::this_thread::sleep_for(std::chrono::seconds(30));
		return 0;
	}

	// A registered thread waits for a mutex that a sleeping thread holds.
	void WaitForAMutexHeldBySleepingThread()
	{
		RageMutex mutex("Stuck mutex");
		RageSemaphore held("held");
		HolderArgs args{&mutex, &held};
		RageThread holder;
		holder.SetName("Holder");
		holder.Create(HoldAndSleep, &args);
		held.Wait();
		ThreadRegistration waiter("Waiter");
		mutex.Lock();
	}
}

TEST(RageMutexDeathTest, SlowDeadlockNamesMutexWaiterAndHolder)
{
	EXPECT_EXIT(
		{
			WaitForAMutexHeldBySleepingThread();
			exit(0);
		},
		::testing::ExitedWithCode(1),
		"Thread deadlock on mutex Stuck mutex between Waiter \\([0-9]+\\) and Holder \\([0-9]+\\)");
}

TEST(RageSemaphoreDeathTest, SlowStallEndsTheProgram)
{
	EXPECT_EXIT(
		{
			ThreadRegistration waiter("Stalled waiter");
			RageSemaphore sema("Never posted");
			sema.Wait();
			exit(0);
		},
		::testing::ExitedWithCode(1), "Semaphore timeout on mutex Never posted on thread Stalled waiter");
}

TEST(RageSemaphoreDeathTest, SlowStallWhileADialogShowsKeepsWaiting)
{
	EXPECT_EXIT(
		{
			RageThread::SetDialogShowing(true);
			RageSemaphore sema("Posted late");
			std::thread poster([&] {
				std::this_thread::sleep_for(std::chrono::seconds(12));
				sema.Post();
			});
			sema.Wait();
			poster.join();
			fprintf(stderr, "returned after the post\n");
			exit(0);
		},
		::testing::ExitedWithCode(0), "returned after the post");
}
