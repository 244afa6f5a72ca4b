#include "PthreadHelpers.h"

#include "Backtrace.h"
#include "CrashHandler.h"
#include "RageException.h"
#include "RageUtil.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
	std::atomic<bool> g_bUseWall{true};
}

int WaitForTraceStop(pid_t threadId)
{
	int status = 0;
	if (g_bUseWall.load())
	{
		if (waitpid(threadId, &status, __WALL) != -1)
			return 0;
		if (errno != EINVAL)
			return -1;
		g_bUseWall.store(false);
	}
	return waitpid(threadId, &status, 0) == -1 ? -1 : 0;
}

bool GetThreadBacktraceContext(uint64_t ThreadID, ThreadSnapshot &snapshot)
{
	ASSERT(ThreadID != GetCurrentThreadId());

	int error = 0;
	if (ptrace(PTRACE_ATTACH, pid_t(ThreadID), nullptr, nullptr) == -1)
	{
		error = errno;
		WriteTexts(1, "ptrace failed: ", strerrordesc_np(error), "\n", nullptr);
	}
	else if (WaitForTraceStop(pid_t(ThreadID)) == -1)
	{
		error = errno;
	}
	// After EPERM the registers are tried all the same.
	if (error != 0 && error != EPERM)
	{
		RecordCheckpointString(__FILE__, __LINE__,
			FormatString("%s (pid %i tid %i locking tid %i)", std::strerror(error), int(getpid()),
				int(GetCurrentThreadId()), int(ThreadID)));
		return false;
	}

	struct user_regs_struct regs;
	if (ptrace(PTRACE_GETREGS, pid_t(ThreadID), nullptr, &regs) == -1)
		return false;
	snapshot.ip = regs.rip;
	snapshot.bp = regs.rbp;
	snapshot.sp = regs.rsp;
	snapshot.threadId = uint32_t(ThreadID);
	return true;
}
