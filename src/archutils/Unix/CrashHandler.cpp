#include "CrashHandler.h"

#include "Backtrace.h"
#include "BacktraceNames.h"
#include "CrashHandlerChild.h"
#include "HangWatchdog.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageThreads.h"
#include "SignalText.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Everything on the parent side runs in a crashing process, often inside a
// signal handler: no allocation, no locks, no stdio; messages are written as
// pieces with WriteTexts, numbers with NumberToText.

namespace
{
	char g_szReportPath[2048];
	bool g_bInputScript = false;
	uint64_t g_iModuleBase = 0;
	char g_szCheckpoints[32768];
	volatile sig_atomic_t g_bInSignalHandler = 0;
	std::atomic<int> g_CrashHandlerState{CrashHandler_Idle};

	const char *const CHILD_ARGUMENT = "--private-do-crash-handler";
	constexpr int MAX_RECENT_LINES = 1024;

	const char *ErrorText(int error)
	{
		const char *text = strerrordesc_np(error);
		return text != nullptr ? text : "Unknown error";
	}

	void CopyText(char *destination, size_t size, const char *source)
	{
		if (source == nullptr)
			source = "";
		strncpy(destination, source, size - 1);
		destination[size - 1] = '\0';
	}

	bool WriteAllOrReport(int fd, const void *data, size_t size)
	{
		ssize_t written = -1;
		for (int attempt = 0; attempt < 4; ++attempt)
		{
			written = write(fd, data, size);
			if (written != -1 || errno != EINTR)
				break;
		}
		if (written == -1)
		{
			WriteTexts(2, "Unexpected write() result (", ErrorText(errno), ")\n", nullptr);
			return false;
		}
		if (size_t(written) != size)
		{
			WriteTexts(2, "Unexpected write() result (", NumberToText(uint32_t(written)), ")\n", nullptr);
			return false;
		}
		return true;
	}

	bool SendText(int fd, const char *text)
	{
		if (text == nullptr)
			text = "";
		const uint32_t length = uint32_t(strlen(text)) + 1;
		return WriteAllOrReport(fd, &length, sizeof(length)) && WriteAllOrReport(fd, text, length);
	}

	void ReportCrashInCrashHandler(const CrashState &state, int handlerState)
	{
		if (state.kind == CrashKind_Signal)
			WriteTexts(2, "Fatal signal (", SignalText(state.signal), ")", nullptr);
		else if (state.kind == CrashKind_Forced)
			WriteTexts(2, "Crash handler failed: \"", state.reason, "\"", nullptr);
		else
			WriteTexts(2, "Unexpected RunCrashHandler call (", NumberToText(uint32_t(state.kind)), ")", nullptr);
		if (handlerState == CrashHandler_InParent)
			WriteTexts(2, " while still in the crash handler\n", nullptr);
		else
			WriteTexts(2, " while in the crash handler child\n", nullptr);
		_exit(1);
	}

	[[noreturn]] void BecomeCrashReportChild(int readFd, int writeFd)
	{
		g_CrashHandlerState = CrashHandler_InChild;
		close(writeFd);
		for (int fd = 3; fd < 1024; ++fd)
		{
			if (fd != readFd)
				close(fd);
		}
		if (readFd != 3)
		{
			dup2(readFd, 3);
			close(readFd);
		}

		static char path[1024];
		CopyText(path, sizeof(path), "/proc/self/exe");
		char argument[32];
		CopyText(argument, sizeof(argument), CHILD_ARGUMENT);
		char *argv[] = {path, argument, nullptr};
		static char inputScript[] = "QV_INPUT_SCRIPT=1";
		char *withScript[] = {inputScript, nullptr};
		char *empty[] = {nullptr};
		execve(path, argv, g_bInputScript ? withScript : empty);

		WriteTexts(2, "Crash handler execl(", path, ") failed: ", NumberToText(uint32_t(errno)), "\n", nullptr);
		_exit(1);
	}

	void FillForced(CrashState &state, const char *reason)
	{
		memset(&state, 0, sizeof(state));
		state.kind = CrashKind_Forced;
		CopyText(state.reason, sizeof(state.reason), reason);
		CaptureBacktrace(state.backtrace[0], CRASH_MAX_FRAMES, nullptr);
	}

	// Fills slot with another thread's snapshot and name; false when its context could not be had.
	bool FillOtherThread(CrashState &state, int slot, uint64_t threadId)
	{
		ThreadSnapshot snapshot;
		const bool gotContext = GetThreadBacktraceContext(threadId, snapshot);
		if (gotContext)
			CaptureBacktrace(state.backtrace[slot], CRASH_MAX_FRAMES, &snapshot);
		CopyText(state.threadName[slot], CRASH_NAME_SIZE, GetThreadNameById(threadId));
		return gotContext;
	}
}

void WriteTexts(int fd, ...)
{
	va_list args;
	va_start(args, fd);
	while (const char *text = va_arg(args, const char *))
	{
		size_t left = strlen(text);
		while (left > 0)
		{
			const ssize_t written = write(fd, text, left);
			if (written == -1 && errno == EINTR)
				continue;
			if (written <= 0)
				_exit(1);
			text += written;
			left -= size_t(written);
		}
	}
	va_end(args);
}

const char *NumberToText(uint32_t number)
{
	static char buffer[11];
	char *end = buffer + sizeof(buffer) - 1;
	*end = '\0';
	char *p = end;
	do
	{
		*--p = char('0' + number % 10);
		number /= 10;
	} while (number != 0);
	memmove(buffer, p, size_t(end - p) + 1);
	return buffer;
}

void SetCrashReportPath(const char *path)
{
	CopyText(g_szReportPath, sizeof(g_szReportPath), path);
}

const char *GetCrashReportPath()
{
	return g_szReportPath;
}

void PrepareCrashHandler()
{
	PrimeBacktrace();
	g_bInputScript = getenv("QV_INPUT_SCRIPT") != nullptr;
	g_iModuleBase = OwnModuleBase();
}

void CrashOnSignal(int signal, siginfo_t *info, const ucontext_t *context)
{
	if (g_bInSignalHandler)
	{
		WriteTexts(2, "Fatal: crash from within the crash signal handler\n", nullptr);
		_exit(1);
	}
	g_bInSignalHandler = 1;

	CrashState state;
	memset(&state, 0, sizeof(state));
	state.kind = CrashKind_Signal;
	state.signal = signal;
	if (info != nullptr)
		memcpy(&state.signalInfo, info, sizeof(state.signalInfo));

	ThreadSnapshot snapshot;
	if (context != nullptr)
		SnapshotFromSignalContext(snapshot, context);
	CaptureBacktrace(state.backtrace[0], CRASH_MAX_FRAMES, &snapshot);
	CopyText(state.threadName[0], CRASH_NAME_SIZE, GetCurrentThreadName());

	g_bInSignalHandler = 0;
	RunCrashHandler(state);
}

void CrashWithMessage(const char *reason)
{
	CrashState state;
	FillForced(state, reason);
	CopyText(state.threadName[0], CRASH_NAME_SIZE, GetCurrentThreadName());
	RunCrashHandler(state);
}

void CrashWithThreadDump(const char *reason, uint64_t threadId)
{
	CrashState state;
	FillForced(state, reason);
	std::string fullReason = reason != nullptr ? reason : "";

	if (threadId == RageThread::GetInvalidId())
	{
		const uint64_t self = RageThread::GetCurrentId();
		int slot = 1;
		uint64_t id = 0;
		for (int index = 0; slot < CRASH_MAX_THREADS && GetThreadIdBySlot(index, id); ++index)
		{
			if (id == RageThread::GetInvalidId() || id == self)
				continue;
			FillOtherThread(state, slot++, id);
		}
	}
	else if (!FillOtherThread(state, 1, threadId))
	{
		fullReason += "; GetThreadBacktraceContext failed";
	}

	CopyText(state.threadName[0], CRASH_NAME_SIZE, GetCurrentThreadName());
	CopyText(state.reason, sizeof(state.reason), fullReason.c_str());
	RunCrashHandler(state);
	_exit(1);
}

bool SendCrashState(int fd, const CrashState &state)
{
	if (!WriteAllOrReport(fd, &state, sizeof(state)))
		return false;
	if (!SendText(fd, RageLog::GetStaticLog()) || !SendText(fd, RageLog::GetKeyedLines()))
		return false;

	uint32_t count = 0;
	while (count < MAX_RECENT_LINES && RageLog::GetRecentLine(int(count)) != nullptr)
		++count;
	if (!WriteAllOrReport(fd, &count, sizeof(count)))
		return false;
	for (uint32_t i = 0; i < count; ++i)
	{
		if (!SendText(fd, RageLog::GetRecentLine(int(i))))
			return false;
	}

	CollectCheckpoints(g_szCheckpoints, sizeof(g_szCheckpoints), "\n");
	return SendText(fd, g_szCheckpoints) && SendText(fd, GetCurrentThreadName()) &&
		SendText(fd, g_szReportPath) && WriteAllOrReport(fd, &g_iModuleBase, sizeof(g_iModuleBase));
}

void RunCrashHandler(const CrashState &state)
{
	if (!CrashHandlerArgsHandled())
	{
		WriteTexts(2, "Crash handler failed: CrashHandlerHandleArgs was not called\n", nullptr);
		_exit(1);
	}

	struct sigaction ignore = {};
	ignore.sa_handler = SIG_IGN;
	sigemptyset(&ignore.sa_mask);
	if (sigaction(SIGPIPE, &ignore, nullptr) != 0)
		WriteTexts(2, "sigaction() failed: ", ErrorText(errno), nullptr);

	int expected = CrashHandler_Idle;
	if (!g_CrashHandlerState.compare_exchange_strong(expected, CrashHandler_InParent))
		ReportCrashInCrashHandler(state, expected);

	HangWatchdog::SetCrashing();
	HaltOtherThreads(false);

	int fds[2];
	if (pipe(fds) != 0)
	{
		WriteTexts(2, "Crash handler pipe() failed: ", ErrorText(errno), "\n", nullptr);
		exit(1);
	}

	const pid_t child = fork();
	if (child == -1)
	{
		WriteTexts(2, "Crash handler fork() failed: ", ErrorText(errno), "\n", nullptr);
		_exit(1);
	}
	if (child == 0)
		BecomeCrashReportChild(fds[0], fds[1]);

	close(fds[0]);
	SendCrashState(fds[1], state);
	close(fds[1]);

	int status = 0;
	while (waitpid(child, &status, 0) == -1 && errno == EINTR)
	{
	}
	ResumeOtherThreads();
	if (WIFSIGNALED(status))
		WriteTexts(2, "Crash handler child exited with signal ", NumberToText(uint32_t(WTERMSIG(status))), "\n",
			nullptr);
}
