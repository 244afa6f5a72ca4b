#include "RageLog.h"

#include "RageFile.h"
#include "RageThreads.h"
#include "RageTimer.h"
#include "RageUtil.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

RageLog *LOG = nullptr;

namespace
{
	enum { TARGET_MAIN, TARGET_INFO, TARGET_USER, TARGET_TIME, NUM_TARGETS };
	const char *const TARGET_PATHS[NUM_TARGETS] = {
		"/Logs/log.txt", "/Logs/info.txt", "/Logs/userlog.txt", "/Logs/timelog.txt"};

	const std::string WARNING_SEPARATOR(41, '/');

	// memcpy of an empty view: its data() may be null, which memcpy must not get.
	void CopyBytes(char *to, std::string_view from)
	{
		if (!from.empty())
			memcpy(to, from.data(), from.size());
	}

	// Fixed buffers for the crash path: written under "Log", read without locks.
	constexpr size_t STATIC_LOG_SIZE = 32768;
	char g_StaticLog[STATIC_LOG_SIZE];
	uint32_t g_iStaticLogFill = 0;
	bool g_bStaticLogFull = false;

	constexpr int NUM_RECENT_LINES = 40;
	constexpr size_t RECENT_LINE_SIZE = 1024;
	char g_RecentLines[NUM_RECENT_LINES][RECENT_LINE_SIZE];
	int g_iNextRecentLine = 0;
	int g_iRecentLinesUsed = 0;

	constexpr int KEYED_LINES_SIZE = 10240;
	std::map<std::string, std::string> g_KeyedLines;
	char g_KeyedLinesText[KEYED_LINES_SIZE];
	int g_iKeyedLinesLength = 1;

	// Keeps a thread out of a flush, or a file open or close, it is already in
	// (the file layer may log while it works).
	thread_local bool t_bFlushing = false;

	void AddToStaticLog(std::string_view prefix, std::string_view text)
	{
		if (g_bStaticLogFull)
			return;
		const size_t length = prefix.size() + text.size();
		if (g_iStaticLogFill + length + 1 > STATIC_LOG_SIZE)
		{
			static const char NOTICE[] = "\nStaticlog limit reached\n";
			const size_t noticeLength = sizeof(NOTICE) - 1;
			const size_t at = std::min<size_t>(g_iStaticLogFill, STATIC_LOG_SIZE - noticeLength);
			memcpy(g_StaticLog + at, NOTICE, noticeLength);
			g_bStaticLogFull = true;
			return;
		}
		CopyBytes(g_StaticLog + g_iStaticLogFill, prefix);
		CopyBytes(g_StaticLog + g_iStaticLogFill + prefix.size(), text);
		g_StaticLog[g_iStaticLogFill + length] = '\n';
		g_iStaticLogFill += uint32_t(length + 1);
	}

	// The line as the main file has it: stamp, prefix and text.
	void AddToRecentLines(std::string_view stamp, std::string_view prefix, std::string_view text)
	{
		char *entry = g_RecentLines[g_iNextRecentLine];
		size_t length = 0;
		for (std::string_view piece : {stamp, prefix, text})
		{
			const size_t n = std::min(piece.size(), RECENT_LINE_SIZE - 1 - length);
			CopyBytes(entry + length, piece.substr(0, n));
			length += n;
		}
		entry[length] = '\0';
		g_iRecentLinesUsed = std::max(g_iRecentLinesUsed, g_iNextRecentLine + 1);
		g_iNextRecentLine = (g_iNextRecentLine + 1) % NUM_RECENT_LINES;
	}

	// "%02lu:%02lu.%03lu: " of minutes (not limited to 59), seconds and milliseconds.
	std::string_view FormatStamp(uint64_t microseconds, char (&buffer)[32])
	{
		const uint64_t ms = microseconds / 1000;
		uint64_t minutes = ms / 60000;
		const unsigned seconds = unsigned(ms / 1000 % 60), millis = unsigned(ms % 1000);
		char *end = buffer + sizeof(buffer);
		char *p = end;
		auto put = [&p](unsigned digit) { *--p = char('0' + digit); };
		*--p = ' ';
		*--p = ':';
		put(millis % 10);
		put(millis / 10 % 10);
		put(millis / 100);
		*--p = '.';
		put(seconds % 10);
		put(seconds / 10);
		*--p = ':';
		int digits = 0;
		do
		{
			put(unsigned(minutes % 10));
			minutes /= 10;
			++digits;
		} while (minutes != 0 || digits < 2);
		return std::string_view(p, size_t(end - p));
	}

	// Pending text is kept in blocks of this size, reused from flush to flush,
	// so a line is appended in place: no regrowth and no copy of earlier text.
	constexpr size_t BLOCK_SIZE = 64 * 1024;
	// Emptied blocks kept for reuse; a burst beyond this gives the rest back.
	constexpr size_t MAX_SPARE_BLOCKS = 32;

	constexpr std::chrono::milliseconds STDOUT_FLUSH_INTERVAL(16);

	void RebuildKeyedLines()
	{
		std::string text;
		for (const auto &entry : g_KeyedLines)
			text += entry.second + "\n";
		int length = int(text.size()) + 1;
		if (length > KEYED_LINES_SIZE - 1)
			length = KEYED_LINES_SIZE;
		text.resize(KEYED_LINES_SIZE, '\0');
		memcpy(g_KeyedLinesText, text.data(), size_t(length));
		g_KeyedLinesText[KEYED_LINES_SIZE - 1] = '\0';
		g_iKeyedLinesLength = length;
	}
}

struct RageLogShared
{
	RageThread m_WriterThread;
	std::mutex m_WakeLock;
	std::condition_variable m_Wake;
	bool m_bWakeRequested = false;
	bool m_bStop = false;
	std::mutex m_FileLock;
	RageFile m_Files[NUM_TARGETS];
	// Under "Log": each target's text, in blocks appended to at the back, and
	// emptied blocks ready for reuse.
	std::vector<std::string> m_Pending[NUM_TARGETS];
	std::vector<std::string> m_SpareBlocks;
	// Under the file lock: the blocks a flush took and is writing.
	std::vector<std::string> m_Writing[NUM_TARGETS];

	// The block of a target with room for `bytes` more; under "Log".
	std::string &Room(int target, size_t bytes)
	{
		std::vector<std::string> &blocks = m_Pending[target];
		if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < bytes)
		{
			if (m_SpareBlocks.empty())
			{
				blocks.emplace_back();
				blocks.back().reserve(std::max(BLOCK_SIZE, bytes));
			}
			else
			{
				blocks.push_back(std::move(m_SpareBlocks.back()));
				m_SpareBlocks.pop_back();
			}
		}
		return blocks.back();
	}
};

RageLog::RageLog() : m_pShared(new RageLogShared), m_pLock(new RageMutex("Log"))
{
	for (int i = 0; i < NUM_TARGETS; ++i)
		m_pShared->Room(i, 0);
	m_pShared->m_WriterThread.SetName("RageLog");
	m_pShared->m_WriterThread.Create(WriterThreadMain, this);
}

RageLog::~RageLog()
{
	// The last state texts end up in the log.
	std::vector<std::string> keyed;
	SplitString(GetKeyedLines(), "\n", keyed, true);
	for (std::string &piece : keyed)
	{
		StripBothEnds(piece, "\r\n\t ");
		LogInfo("%s", piece.c_str());
	}

	{
		std::lock_guard<std::mutex> lock(m_pShared->m_WakeLock);
		m_pShared->m_bStop = true;
	}
	m_pShared->m_Wake.notify_one();
	m_pShared->m_WriterThread.Wait();

	SetMainFileEnabled(false);
	SetInfoFileEnabled(false);
	SetUserFileEnabled(false);

	delete m_pShared;
	delete m_pLock;
}

int RageLog::WriterThreadMain(void *p)
{
	RageLog *log = static_cast<RageLog *>(p);
	RageLogShared &shared = *log->m_pShared;
	auto lastStdoutFlush = std::chrono::steady_clock::time_point();
	for (;;)
	{
		std::unique_lock<std::mutex> lock(shared.m_WakeLock);
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
		while (!shared.m_bWakeRequested && !shared.m_bStop)
		{
			if (shared.m_Wake.wait_until(lock, deadline) == std::cv_status::timeout)
				break;
		}
		if (shared.m_bStop)
			return 0;
		shared.m_bWakeRequested = false;
		lock.unlock();
		log->WritePending();

		// Standard output at most once a frame: a burst of info lines is not
		// held up by a write for each; the 250 ms pass flushes what is left.
		const auto now = std::chrono::steady_clock::now();
		if (now - lastStdoutFlush >= STDOUT_FLUSH_INTERVAL)
		{
			fflush(stdout);
			lastStdoutFlush = now;
		}
	}
}

void RageLog::SetMainFileEnabled(bool enabled)
{
	{
		ScopedMutexLock lock(*m_pLock);
		if (m_bMainFile == enabled)
			return;
		m_bMainFile = enabled;
	}
	SetTargetOpen(TARGET_MAIN, enabled);
	SetTargetOpen(TARGET_TIME, enabled);
}

void RageLog::SetInfoFileEnabled(bool enabled)
{
	{
		ScopedMutexLock lock(*m_pLock);
		if (m_bInfoFile == enabled)
			return;
		m_bInfoFile = enabled;
	}
	SetTargetOpen(TARGET_INFO, enabled);
}

void RageLog::SetUserFileEnabled(bool enabled)
{
	{
		ScopedMutexLock lock(*m_pLock);
		if (m_bUserFile == enabled)
			return;
		m_bUserFile = enabled;
	}
	SetTargetOpen(TARGET_USER, enabled);
}

void RageLog::SetForceFlush(bool enabled)
{
	m_bForceFlush.store(enabled);
}

void RageLog::SetTargetOpen(int target, bool open)
{
	Flush();
	if (t_bFlushing)
		return;
	t_bFlushing = true;
	{
		std::lock_guard<std::mutex> lock(m_pShared->m_FileLock);
		RageFile &file = m_pShared->m_Files[target];
		if (!open)
		{
			if (file.IsOpen())
				file.Close();
		}
		else if (!file.IsOpen())
		{
			// Written in place rather than through a temporary file; starts empty.
			if (!file.Open(TARGET_PATHS[target], ModeWrite | ModeInPlace))
				fprintf(stderr, "Couldn't open %s: %s\n", TARGET_PATHS[target], file.GetError().c_str());
		}
	}
	t_bFlushing = false;
}

void RageLog::Flush()
{
	WritePending();
	fflush(stdout);
}

void RageLog::WritePending()
{
	if (t_bFlushing)
		return;
	t_bFlushing = true;
	{
		std::lock_guard<std::mutex> fileLock(m_pShared->m_FileLock);
		RageLogShared &shared = *m_pShared;
		std::vector<std::string> *taken = shared.m_Writing;
		{
			ScopedMutexLock lock(*m_pLock);
			for (int i = 0; i < NUM_TARGETS; ++i)
				taken[i].swap(shared.m_Pending[i]);
		}
		// "Log" is released first: a slow disk never holds up other threads' lines.
		for (int i = 0; i < NUM_TARGETS; ++i)
		{
			RageFile &file = shared.m_Files[i];
			bool written = false;
			for (const std::string &block : taken[i])
				if (!block.empty() && file.IsOpen())
				{
					file.Write(block.data(), block.size());
					written = true;
				}
			if (written)
				file.Flush();
		}
		ScopedMutexLock lock(*m_pLock);
		for (std::vector<std::string> &blocks : shared.m_Writing)
		{
			for (std::string &block : blocks)
				if (shared.m_SpareBlocks.size() < MAX_SPARE_BLOCKS && block.capacity() >= BLOCK_SIZE &&
				    block.capacity() < 2 * BLOCK_SIZE)
				{
					block.clear();
					shared.m_SpareBlocks.push_back(std::move(block));
				}
			blocks.clear();
		}
	}
	t_bFlushing = false;
}

void RageLog::Write(int flags, std::string_view text)
{
	ScopedMutexLock lock(*m_pLock);
	RageLogShared &shared = *m_pShared;
	const bool warning = (flags & LINE_WARNING) != 0;

	auto separator = [&] {
		if (m_bMainFile)
			shared.Room(TARGET_MAIN, WARNING_SEPARATOR.size() + 1).append(WARNING_SEPARATOR).push_back('\n');
		fwrite(WARNING_SEPARATOR.data(), 1, WARNING_SEPARATOR.size(), stdout);
		putchar('\n');
	};
	auto appendLine = [&shared](int target, std::string_view stamp, std::string_view prefix, std::string_view line) {
		shared.Room(target, stamp.size() + prefix.size() + line.size() + 1)
			.append(stamp)
			.append(prefix)
			.append(line)
			.push_back('\n');
	};

	if (warning)
		separator();

	char stampBuffer[32];
	const std::string_view stamp = FormatStamp(GetMicrosecondsSinceStart(), stampBuffer);
	const std::string_view prefix = warning ? std::string_view("WARNING: ") : std::string_view();

	// Every piece between line feeds is a line; a text ending in one has a last, empty line.
	size_t begin = 0;
	while (!text.empty())
	{
		const size_t end = std::min(text.find('\n', begin), text.size());
		const std::string_view line = text.substr(begin, end - begin);
		if (flags & LINE_INFO)
		{
			if (!prefix.empty())
				fwrite(prefix.data(), 1, prefix.size(), stdout);
			fwrite(line.data(), 1, line.size(), stdout);
			putchar('\n');
			AddToStaticLog(prefix, line);
			if (m_bInfoFile)
				appendLine(TARGET_INFO, {}, prefix, line);
		}
		if ((flags & LINE_USER) && m_bUserFile)
			appendLine(TARGET_USER, {}, prefix, line);
		if (m_bMainFile)
		{
			if (flags & LINE_TIMING)
				appendLine(TARGET_TIME, stamp, prefix, line);
			appendLine(TARGET_MAIN, stamp, prefix, line);
		}
		AddToRecentLines(stamp, prefix, line);
		if (end == text.size())
			break;
		begin = end + 1;
	}

	if (warning)
		separator();
}

void RageLog::AfterWrite(int flags)
{
	if (m_bForceFlush.load(std::memory_order_relaxed))
	{
		Flush();
		return;
	}
	if ((flags & (LINE_INFO | LINE_WARNING)) == 0)
		return; // the writer's next pass picks it up
	{
		std::lock_guard<std::mutex> lock(m_pShared->m_WakeLock);
		if (m_pShared->m_bWakeRequested)
			return; // the writer is already on its way
		m_pShared->m_bWakeRequested = true;
	}
	m_pShared->m_Wake.notify_one();
}

void RageLog::WriteFormatted(int flags, const char *format, va_list args)
{
	// Short lines are formatted on the stack; longer ones once more, to size.
	char buffer[512];
	va_list copy;
	va_copy(copy, args);
	const int length = vsnprintf(buffer, sizeof(buffer), format, copy);
	va_end(copy);
	if (length < 0)
		Write(flags, std::string_view());
	else if (size_t(length) < sizeof(buffer))
		Write(flags, std::string_view(buffer, size_t(length)));
	else
		Write(flags, FormatStringV(format, args));
	AfterWrite(flags);
}

#define LOG_LINE_WRITER(Name, flags) \
	void RageLog::Name(const char *format, ...) \
	{ \
		va_list args; \
		va_start(args, format); \
		WriteFormatted(flags, format, args); \
		va_end(args); \
	}
LOG_LINE_WRITER(LogTrace, 0)
LOG_LINE_WRITER(LogInfo, LINE_INFO)
LOG_LINE_WRITER(LogWarning, LINE_INFO | LINE_WARNING)
LOG_LINE_WRITER(LogTiming, LINE_TIMING)
#undef LOG_LINE_WRITER

void RageLog::LogUser(const std::string &kind, const std::string &element, const char *format, ...)
{
	va_list args;
	va_start(args, format);
	std::string text = FormatStringV(format, args);
	va_end(args);
	if (!kind.empty())
		text = FormatString("%s \"%s\" %s", kind.c_str(), element.c_str(), text.c_str());
	Write(LINE_USER, text);
	AfterWrite(LINE_USER);
}

void RageLog::SetKeyedLine(const std::string &key, const char *format, ...)
{
	va_list args;
	va_start(args, format);
	const std::string text = FormatStringV(format, args);
	va_end(args);

	ScopedMutexLock lock(*m_pLock);
	g_KeyedLines[key] = text;
	RebuildKeyedLines();
}

void RageLog::RemoveKeyedLine(const std::string &key)
{
	ScopedMutexLock lock(*m_pLock);
	g_KeyedLines.erase(key);
	RebuildKeyedLines();
}

const char *RageLog::GetStaticLog()
{
	g_StaticLog[STATIC_LOG_SIZE - 1] = '\0';
	return g_StaticLog;
}

const char *RageLog::GetRecentLine(int n)
{
	if (n < 0 || n >= NUM_RECENT_LINES || n >= g_iRecentLinesUsed)
		return nullptr;
	if (g_iRecentLinesUsed == NUM_RECENT_LINES)
		n = (n + g_iNextRecentLine) % NUM_RECENT_LINES;
	return g_RecentLines[n];
}

const char *RageLog::GetKeyedLines()
{
	g_KeyedLinesText[std::max(0, std::min(g_iKeyedLinesLength, KEYED_LINES_SIZE) - 1)] = '\0';
	return g_KeyedLinesText;
}

void LogAtLocation(const char *file, int line, const char *message, bool warning)
{
	const char *src = strstr(file, "src/");
	const char *path = src ? src + 4 : file;
	if (LOG == nullptr)
	{
		fprintf(stderr, "%s:%i: %s\n", path, line, message);
		return;
	}
	if (warning)
		LOG->LogWarning("%s:%i: %s", path, line, message);
	else
		LOG->LogTrace("%s:%i: %s", path, line, message);
}

void LogAtLocation(const char *file, int line, const std::string &message, bool warning)
{
	LogAtLocation(file, line, message.c_str(), warning);
}
