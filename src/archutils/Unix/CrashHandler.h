#pragma once
// The crash entry points: a crash report for a forced crash.

#include <cstdint>

// Where the next crash report is written (at most 2047 characters kept).
void SetCrashReportPath(const char *path);
// Crash report with `reason` and the calling thread's backtrace; returns when done.
void CrashWithMessage(const char *reason);
// Crash report that also records `threadId`'s backtrace (every thread when it
// is 0), then ends the process with status 1.
[[noreturn]] void CrashWithThreadDump(const char *reason, uint64_t threadId);
