#pragma once
// The program's one log: "/Logs/log.txt", "info.txt", "userlog.txt" and
// "timelog.txt", standard output, and the fixed buffers that crash reports read.

#include <atomic>
#include <cstdarg>
#include <string>
#include <string_view>

class RageMutex;
struct RageLogShared;

class RageLog
{
public:
	// Starts the writer thread "RageLog"; opens no file until a switch is set.
	RageLog();
	~RageLog();
	RageLog(const RageLog &) = delete;
	RageLog &operator=(const RageLog &) = delete;

	// "/Logs/log.txt" and "/Logs/timelog.txt".
	void SetMainFileEnabled(bool enabled);
	// "/Logs/info.txt".
	void SetInfoFileEnabled(bool enabled);
	// "/Logs/userlog.txt".
	void SetUserFileEnabled(bool enabled);
	// Every line reaches the files before its call returns.
	void SetForceFlush(bool enabled);

	void LogTrace(const char *format, ...) __attribute__((format(printf, 2, 3)));
	void LogInfo(const char *format, ...) __attribute__((format(printf, 2, 3)));
	void LogWarning(const char *format, ...) __attribute__((format(printf, 2, 3)));
	void LogTiming(const char *format, ...) __attribute__((format(printf, 2, 3)));
	// A problem with a user's file: "kind \"element\" text", or the text alone
	// when kind is empty.
	void LogUser(const std::string &kind, const std::string &element, const char *format, ...)
		__attribute__((format(printf, 4, 5)));

	// Writes the pending texts into the open log files and flushes standard
	// output (the writer thread does both on its passes, standard output at
	// most once a frame).
	void Flush();

	// State texts under a key (renderer, screen, theme ...) for crash reports.
	void SetKeyedLine(const std::string &key, const char *format, ...) __attribute__((format(printf, 3, 4)));
	void RemoveKeyedLine(const std::string &key);

	// Crash-path readers: no log object and no lock needed.
	static const char *GetStaticLog();
	// Oldest first; null when n is out of range.
	static const char *GetRecentLine(int n);
	static const char *GetKeyedLines();

	// Line kinds: a set of these flags.
	enum { LINE_INFO = 1, LINE_USER = 2, LINE_WARNING = 4, LINE_TIMING = 8 };
	void Write(int flags, std::string_view text);

private:
	void SetTargetOpen(int target, bool open);
	// The pending texts into the open files, without standard output.
	void WritePending();
	void AfterWrite(int flags);
	void WriteFormatted(int flags, const char *format, va_list args);
	static int WriterThreadMain(void *log);

	bool m_bMainFile = false;
	bool m_bInfoFile = false;
	bool m_bUserFile = false;
	std::atomic<bool> m_bForceFlush = false;
	RageLogShared *m_pShared;
	RageMutex *m_pLock;
};

// The global log; null before the main routine creates it and after it is deleted.
extern RageLog *LOG;

// Writes "path:line: message" (path cut after its first "src/") as a warning
// or trace line; before the log exists, to standard error.
void LogAtLocation(const char *file, int line, const char *message, bool warning);
void LogAtLocation(const char *file, int line, const std::string &message, bool warning);
