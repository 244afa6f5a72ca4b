#include "Backtrace.h"

#include "CrashHandler.h"
#include "PthreadHelpers.h"

#include <cerrno>
#include <cstring>
#include <execinfo.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <unistd.h>

uint64_t GetCurrentThreadId()
{
	// Asked once per thread; afterwards safe inside signal handlers.
	static thread_local uint64_t id = 0;
	if (id == 0)
		id = uint64_t(syscall(SYS_gettid));
	return id;
}

// Runs inside the crash handler (halting the other threads): plain writes only.
int StopThreadForTrace(uint64_t threadId)
{
	if (ptrace(PTRACE_ATTACH, pid_t(threadId), nullptr, nullptr) == -1)
	{
		WriteTexts(1, "ptrace failed: ", strerrordesc_np(errno), "\n", nullptr);
		return -1;
	}
	return WaitForTraceStop(pid_t(threadId)) == 0 ? 0 : -1;
}

int ReleaseTracedThread(uint64_t threadId)
{
	return int(ptrace(PTRACE_DETACH, pid_t(threadId), nullptr, nullptr));
}

namespace
{
	constexpr int MAX_TAKEN = 256;
}

void PrimeBacktrace()
{
	void *frames[2];
	backtrace(frames, 2);
}

void SnapshotFromSignalContext(ThreadSnapshot &snapshot, const ucontext_t *context)
{
#if defined(__x86_64__)
	snapshot.ip = uint64_t(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
	snapshot.ip = uint64_t(context->uc_mcontext.pc);
#else
#error "SnapshotFromSignalContext: unsupported architecture"
#endif
	snapshot.bp = 0;
	snapshot.sp = 0;
}

void CaptureBacktrace(uint64_t *frames, int capacity, const ThreadSnapshot *snapshot)
{
	if (frames == nullptr || capacity <= 0)
		return;
	if (capacity == 1)
	{
		frames[0] = 0;
		return;
	}

	void *taken[MAX_TAKEN];
	const int wanted = capacity - 1 < MAX_TAKEN ? capacity - 1 : MAX_TAKEN;
	int count = backtrace(taken, wanted);
	if (count < 0)
		count = 0;

	int first = 0;
	int written = 0;
	if (snapshot != nullptr && snapshot->ip != 0)
	{
		first = -1;
		for (int i = 0; i < count; ++i)
		{
			if (uint64_t(uintptr_t(taken[i])) == snapshot->ip)
			{
				first = i;
				break;
			}
		}
		if (first == -1)
		{
			frames[written++] = snapshot->ip;
			frames[written] = 0;
			return;
		}
	}
	for (int i = first; i < count; ++i)
		frames[written++] = uint64_t(uintptr_t(taken[i]));
	frames[written] = 0;
}
