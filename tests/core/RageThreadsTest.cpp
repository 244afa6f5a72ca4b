#include "RageException.h"
#include "RageThreads.h"
#include "Threads_Pthreads.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace
{
	// Runs in a thread: waits until the test lets it go, then reads its own
	// kernel name (set by Create after the thread started).
	struct KernelNameProbe
	{
		RageSemaphore go{"KernelNameProbe"};
		std::string kernelName;

		static int Main(void *p)
		{
			auto *probe = static_cast<KernelNameProbe *>(p);
			probe->go.Wait();
			std::ifstream comm("/proc/thread-self/comm");
			std::getline(comm, probe->kernelName);
			return 0;
		}
	};

	std::string KernelNameOfThreadNamed(const std::string &name)
	{
		KernelNameProbe probe;
		RageThread thread;
		thread.SetName(name);
		thread.Create(KernelNameProbe::Main, &probe);
		probe.go.Post();
		thread.Wait();
		return probe.kernelName;
	}

	int ReturnSeven(void *) { return 7; }
}

using KernelNames = WithLog;

TEST_F(KernelNames, FollowTheFifteenCharacterLimit)
{
	struct Case
	{
		const char *name, *kernelName;
		bool traced;
	};
	const Case cases[] = {
		{"Worker thread (abcde)", "(abcde)", false},
		{"Exactly15chars!", "Exactly15chars!", false},
		{"Sixteen-chars-xy", "Sixtee..hars-xy", true},
		{"ABCDEFmiddlepart1234567", "ABCDEF..1234567", true},
	};
	for (const Case &c : cases)
	{
		const std::string traceLine = std::string("Truncated thread name due to size limit of 16: ") + c.name;
		EXPECT_EQ(KernelNameOfThreadNamed(c.name), c.kernelName) << c.name;
		EXPECT_EQ(CountRecentLinesWith(traceLine), c.traced ? 1 : 0) << c.name;
	}
}

TEST(RageThread, WaitReturnsTheExitCodeAndFreesTheSlot)
{
	RageThread thread;
	thread.SetName("Seven");
	EXPECT_FALSE(thread.IsCreated());
	thread.Create(ReturnSeven, nullptr);
	EXPECT_TRUE(thread.IsCreated());
	EXPECT_EQ(thread.Wait(), 7);
	EXPECT_FALSE(thread.IsCreated());

	// Every slot that is free reports the invalid ID, and none is named "Seven".
	for (int i = 0; i < MAX_THREADS; ++i)
	{
		uint64_t id = 1;
		ASSERT_TRUE(GetThreadIdBySlot(i, id));
		const ThreadSlot *slot = GetThreadSlotByIndex(i);
		if (!slot->m_bUsed)
			EXPECT_EQ(id, RageThread::GetInvalidId());
		else
			EXPECT_STRNE(slot->m_szName, "Seven");
	}
	uint64_t id;
	EXPECT_FALSE(GetThreadIdBySlot(-1, id));
	EXPECT_FALSE(GetThreadIdBySlot(MAX_THREADS, id));

	// The thread object can run again.
	thread.Create(ReturnSeven, nullptr);
	EXPECT_EQ(thread.Wait(), 7);
}

TEST(RageThread, NamesAreFoundById)
{
	EXPECT_STREQ(GetThreadNameById(RageThread::GetInvalidId()), "Unknown thread");
	EXPECT_STREQ(GetThreadNameById(0xFFFFFFFFull), "???");
	{
		ThreadRegistration registration("Registered here");
		EXPECT_STREQ(GetCurrentThreadName(), "Registered here");
		EXPECT_STREQ(GetThreadNameById(RageThread::GetCurrentId()), "Registered here");
		const ThreadSlot *slot = FindThreadSlotById(RageThread::GetCurrentId());
		ASSERT_NE(slot, nullptr);
		EXPECT_STREQ(slot->m_szThreadFormattedOutput, "Thread: Registered here");
	}
	EXPECT_STREQ(GetCurrentThreadName(), "???");
}

TEST(RageThread, LongNamesAreCutToFit)
{
	const std::string longName(3000, 'n');
	ThreadRegistration registration(longName.c_str());
	EXPECT_EQ(std::string(GetCurrentThreadName()), longName.substr(0, 1023));
}

TEST(RageThread, DialogFlagIsProcessWide)
{
	EXPECT_FALSE(RageThread::IsDialogShowing());
	RageThread::SetDialogShowing(true);
	EXPECT_TRUE(RageThread::IsDialogShowing());
	RageThread::SetDialogShowing(false);
	EXPECT_FALSE(RageThread::IsDialogShowing());
}

TEST(RageThreadDeathTest, RunningOutOfSlotsIsFatal)
{
	EXPECT_EXIT(
		{
			RageException::SetFatalErrorHandler([](const std::string &message) { fprintf(stderr, "%s\n", message.c_str()); });
			// The unknown-thread slot counts: the 128th registration has no slot left.
			std::vector<std::unique_ptr<ThreadRegistration>> registrations;
			for (int i = 0; i < MAX_THREADS; ++i)
				registrations.push_back(std::make_unique<ThreadRegistration>("Filler"));
			exit(0);
		},
		::testing::ExitedWithCode(1), "Out of thread slots!");
}

TEST(RageThreadDeathTest, CreatingARunningThreadAgainIsFatal)
{
	EXPECT_EXIT(
		{
			RageSemaphore never("never");
			RageThread thread;
			thread.Create([](void *p) { static_cast<RageSemaphore *>(p)->Wait(false); return 0; }, &never);
			thread.Create(ReturnSeven, nullptr);
		},
		::testing::ExitedWithCode(1), "Assertion 'm_pSlot == nullptr' failed");
}
