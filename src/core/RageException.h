#pragma once
// Fatal errors, failed assertions and the per-thread checkpoints that crash
// reports print.

#include <cstddef>
#include <string>

// Records source file, line and message (may be null) as the calling thread's
// newest checkpoint; each thread keeps its last five.
void RecordCheckpoint(const char *file, int line, const char *message);
void RecordCheckpointString(const char *file, int line, const std::string &message);
// Also writes each checkpoint to the log as a trace line.
void SetCheckpointLogging(bool enabled);
// The checkpoints of every thread, oldest first under each thread's heading,
// cut to fit `size` bytes (always terminated). Takes no lock.
void CollectCheckpoints(char *buffer, size_t size, const char *delimiter);

namespace RageException
{
	// Logs the message in a banner and ends the program: on the thread that set
	// the handler, through the handler and exit status 1; on any other thread,
	// through the fatal assertion path.
	[[noreturn]] void Throw(const char *format, ...) __attribute__((format(printf, 1, 2)));
	// Installs the main routine's handler and records the calling thread as its thread.
	void SetFatalErrorHandler(void (*handler)(const std::string &message));
}

// Ends the program with `message` after recording it as a checkpoint here.
[[noreturn]] void FailWithCheckpoint(const char *file, int line, const std::string &message);

#define CHECKPOINT_M(m) RecordCheckpointString(__FILE__, __LINE__, (m))

// "Assertion 'expr' failed", recorded with this file and line, then the fatal end.
#define ASSERT(expr) \
	do { \
		if (!(expr)) [[unlikely]] \
			FailWithCheckpoint(__FILE__, __LINE__, "Assertion '" #expr "' failed"); \
	} while (false)
// The same with an extra explanation appended after ": ".
#define ASSERT_M(expr, msg) \
	do { \
		if (!(expr)) [[unlikely]] \
			FailWithCheckpoint(__FILE__, __LINE__, std::string("Assertion '" #expr "' failed: ") + (msg)); \
	} while (false)
// An unconditional fatal check with its own message.
#define FAIL_M(msg) FailWithCheckpoint(__FILE__, __LINE__, (msg))
