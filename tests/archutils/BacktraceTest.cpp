#include <gtest/gtest.h>

#include "Backtrace.h"

#include <atomic>
#include <thread>

TEST(CaptureBacktrace, KeepsRoomForTheEndMarker)
{
	uint64_t one[1] = {99};
	CaptureBacktrace(one, 1);
	EXPECT_EQ(one[0], 0u);

	uint64_t frames[128];
	std::fill(std::begin(frames), std::end(frames), ~uint64_t(0));
	CaptureBacktrace(frames, 128);
	int count = 0;
	while (count < 128 && frames[count] != 0)
		++count;
	EXPECT_GT(count, 1);
	EXPECT_LT(count, 128);

	CaptureBacktrace(nullptr, 10); // writes nothing, does not crash
}

TEST(CaptureBacktrace, SnapshotOffThisStackGivesItsInstructionPointerOnly)
{
	ThreadSnapshot snapshot;
	snapshot.ip = 0x1234;
	uint64_t frames[16];
	CaptureBacktrace(frames, 16, &snapshot);
	EXPECT_EQ(frames[0], 0x1234u);
	EXPECT_EQ(frames[1], 0u);
}

TEST(CaptureBacktrace, SnapshotOnThisStackStartsThere)
{
	uint64_t all[64];
	CaptureBacktrace(all, 64);
	ASSERT_NE(all[0], 0u);
	ASSERT_NE(all[1], 0u);
	// The caller's frame of this function is on the stack of the next capture too.
	ThreadSnapshot snapshot;
	snapshot.ip = all[1];
	uint64_t frames[64];
	CaptureBacktrace(frames, 64, &snapshot);
	EXPECT_EQ(frames[0], all[1]);
}

TEST(GetThreadBacktraceContext, AnotherThreadOfThisProcessCannotBeTraced)
{
	// Linux refuses PTRACE_ATTACH on threads of the own process.
	std::atomic<uint64_t> id{0};
	std::atomic<bool> stop{false};
	std::thread other([&] {
		id = GetCurrentThreadId();
		while (!stop)
			std::this_thread::yield();
	});
	while (id == 0)
		std::this_thread::yield();
	ThreadSnapshot snapshot;
	testing::internal::CaptureStdout();
	EXPECT_FALSE(GetThreadBacktraceContext(id, snapshot));
	EXPECT_EQ(StopThreadForTrace(id), -1);
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("ptrace failed: Operation not permitted\n"), std::string::npos) << out;
	stop = true;
	other.join();
}
