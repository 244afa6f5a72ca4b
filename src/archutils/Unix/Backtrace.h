#pragma once
// Thread IDs, stopping threads for tracing, and capturing backtraces in the
// crashing process. The capture functions are safe inside a signal handler
// once PrimeBacktrace has run: they only fill the caller's arrays.

#include <cstdint>
#include <ucontext.h>

// The caller's kernel thread ID (gettid), cached per thread; safe in signal handlers.
uint64_t GetCurrentThreadId();
// Attaches to the thread and waits until it has stopped: 0 on success, -1 on failure.
int StopThreadForTrace(uint64_t threadId);
// Detaches from a thread stopped by StopThreadForTrace.
int ReleaseTracedThread(uint64_t threadId);

// Where a backtrace starts. Only the instruction pointer is used when capturing.
struct ThreadSnapshot
{
	uint64_t ip = 0;
	uint64_t bp = 0;
	uint64_t sp = 0;
	uint32_t threadId = 0;
};

// Takes and discards one short backtrace, so that nothing is loaded lazily
// the first time a signal handler captures one.
void PrimeBacktrace();

// ip = the interrupted instruction of a signal handler's context; bp = sp = 0.
void SnapshotFromSignalContext(ThreadSnapshot &snapshot, const ucontext_t *context);

// Fills `frames` with the calling thread's return addresses, innermost first,
// ended by a zero entry (so at most capacity - 1 addresses, and at most 256).
// With a snapshot, the list starts at its instruction pointer; when that is not
// on the calling thread's stack the list is just that instruction pointer.
void CaptureBacktrace(uint64_t *frames, int capacity, const ThreadSnapshot *snapshot = nullptr);

// Stops another thread with ptrace and reads its registers into the snapshot.
// The thread stays stopped. Asking for the calling thread is a fatal error.
bool GetThreadBacktraceContext(uint64_t threadId, ThreadSnapshot &snapshot);
