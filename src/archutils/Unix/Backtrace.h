#pragma once
// Thread IDs and stopping threads for tracing.

#include <cstdint>

// The caller's kernel thread ID (gettid), cached per thread; safe in signal handlers.
uint64_t GetCurrentThreadId();
// Attaches to the thread and waits until it has stopped: 0 on success, -1 on failure.
int StopThreadForTrace(uint64_t threadId);
// Detaches from a thread stopped by StopThreadForTrace.
int ReleaseTracedThread(uint64_t threadId);
