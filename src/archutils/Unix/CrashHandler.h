#pragma once
// The crash entry points: a crash report for a forced crash.

#include <csignal>
#include <cstdint>
#include <ucontext.h>

// Where the next crash report is written (at most 2047 characters kept).
void SetCrashReportPath(const char *path);
// Crash report with `reason` and the calling thread's backtrace; returns when done.
void CrashWithMessage(const char *reason);
// Crash report that also records `threadId`'s backtrace (every thread when it
// is 0), then ends the process with status 1.
[[noreturn]] void CrashWithThreadDump(const char *reason, uint64_t threadId);

// ---- The crash handler: the dying process's side -------------------------
// A crashing process fills a CrashState using only operations that are safe
// in a signal handler, starts a fresh copy of itself with
// "--private-do-crash-handler" and hands it the record and the log texts
// through a pipe on the child's descriptor 3 (see CrashHandlerChild.h).

enum CrashKind : int32_t
{
	CrashKind_Signal = 0,
	CrashKind_Forced = 1,
};

constexpr int CRASH_MAX_THREADS = 32;
constexpr int CRASH_MAX_FRAMES = 128; // a list ends at its first zero entry
constexpr int CRASH_NAME_SIZE = 128;
constexpr int CRASH_REASON_SIZE = 256;
// A slot whose first entry is this stands for a thread with no backtrace method.
constexpr uint64_t CRASH_NO_BACKTRACE = ~uint64_t(0);

// Passed raw from parent to child: both are the same executable. Slot 0 is
// the crashing thread.
struct CrashState
{
	int32_t kind;
	int32_t gap0;
	uint64_t backtrace[CRASH_MAX_THREADS][CRASH_MAX_FRAMES];
	char threadName[CRASH_MAX_THREADS][CRASH_NAME_SIZE];
	int32_t signal;
	int32_t gap1;
	siginfo_t signalInfo;
	char reason[CRASH_REASON_SIZE];
};
static_assert(sizeof(CrashState) == 37264, "CrashState travels as raw bytes");

enum CrashHandlerStateValue
{
	CrashHandler_Idle = 0,
	CrashHandler_InParent = 1,
	CrashHandler_InChild = 2,
};

// At start-up, after CrashHandlerHandleArgs: primes the backtrace code and
// records "QV_INPUT_SCRIPT" and the load base of the crash-handler code.
void PrepareCrashHandler();
// The crash entry for a fatal signal; returns after the child has finished.
void CrashOnSignal(int signal, siginfo_t *info, const ucontext_t *context);
// Starts the child, sends it the record and the texts, waits for it.
void RunCrashHandler(const CrashState &state);
// Sends the record and the log texts in protocol order; false when a write failed.
bool SendCrashState(int fd, const CrashState &state);

// Writes each text in turn with plain write calls until the null. A failed
// write ends the process with status 1.
void WriteTexts(int fd, ...) __attribute__((sentinel));
// Decimal text of a number in a static buffer that the next call overwrites.
const char *NumberToText(uint32_t number);

// The report path set with SetCrashReportPath; empty when none was set.
const char *GetCrashReportPath();
