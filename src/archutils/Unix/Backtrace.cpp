#include "Backtrace.h"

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

// Stopping threads for tracing is not available yet: callers see a failure.
int StopThreadForTrace(uint64_t threadId)
{
	return -1;
}

int ReleaseTracedThread(uint64_t threadId)
{
	return -1;
}
