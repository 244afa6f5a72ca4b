#include "RageException.h"

#include "Backtrace.h"
#include "CrashReports.h"
#include "GameMain.h"
#include "RageLog.h"
#include "RageThreads.h"
#include "RageUtil.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
	std::atomic<bool> g_bLogCheckpoints{false};
	void (*g_pFatalErrorHandler)(const std::string &) = nullptr;
	uint64_t g_iHandlerThreadId = 0;

	// Serialises the checkpoints of threads without a slot of their own.
	RageMutex &GetUnknownThreadSlotLock()
	{
		static RageMutex *lock = new RageMutex("UnknownThreadSlot");
		return *lock;
	}

	const char *AfterSrcFolder(const char *path)
	{
		const char *src = strstr(path, "src/");
		return src ? src + 4 : path;
	}

	const char *FileNameOnly(const char *path)
	{
		const char *slash = strrchr(path, '/');
		if (slash == nullptr)
			slash = strrchr(path, '\\');
		if (slash == nullptr || slash[1] == '\0')
			return path;
		return slash + 1;
	}

	void Record(ThreadSlot &slot, const char *file, int line, const char *message)
	{
		ThreadCheckpoint &cp = slot.m_Checkpoints[slot.m_iCurCheckpoint];
		cp.m_iLine = line;
		cp.m_szMessage = message; // not read back: may point at a caller's temporary
		cp.m_szFile = FileNameOnly(AfterSrcFolder(file));
		snprintf(cp.m_szFormattedText, sizeof(cp.m_szFormattedText), "        %s:%i %s", cp.m_szFile, line,
			message ? message : "");

		if (g_bLogCheckpoints && LOG)
			LOG->LogTrace("%s", cp.m_szFormattedText);

		slot.m_iNumCheckpoints = std::max(slot.m_iNumCheckpoints, slot.m_iCurCheckpoint + 1);
		slot.m_iCurCheckpoint = (slot.m_iCurCheckpoint + 1) % ThreadSlot::NUM_CHECKPOINTS;
	}

	// Appends to a fixed buffer, keeping room for the terminator.
	struct BoundedWriter
	{
		char *buffer;
		size_t size;
		size_t used = 0;

		void Append(const char *text)
		{
			while (*text && used + 1 < size)
				buffer[used++] = *text++;
		}
	};
}

void RecordCheckpoint(const char *file, int line, const char *message)
{
	const uint64_t self = GetCurrentThreadId();
	ThreadSlot *slot = FindThreadSlotById(self);
	if (slot != nullptr)
	{
		Record(*slot, file, line, message);
		return;
	}

	slot = GetUnknownThreadSlot();
	if (slot == nullptr)
		FatalAssertion("GetUnknownThreadSlot() returned nullptr");
	RageMutex &lock = GetUnknownThreadSlotLock();
	lock.Lock();
	Record(*slot, file, line, message);
	lock.Unlock();
}

void RecordCheckpointString(const char *file, int line, const std::string &message)
{
	RecordCheckpoint(file, line, message.c_str());
}

void SetCheckpointLogging(bool enabled)
{
	g_bLogCheckpoints = enabled;
}

void CollectCheckpoints(char *buffer, size_t size, const char *delimiter)
{
	if (buffer == nullptr || size == 0)
		return;
	BoundedWriter out{buffer, size};
	const ThreadSlot *unknown = GetUnknownThreadSlot();

	for (int i = 0; i < MAX_THREADS; ++i)
	{
		ThreadSlot &slot = *GetThreadSlotByIndex(i);
		if (!slot.m_bUsed)
			continue;
		const int count = slot.m_iNumCheckpoints;
		const int current = slot.m_iCurCheckpoint;
		if (&slot == unknown)
		{
			const int oldest = count < ThreadSlot::NUM_CHECKPOINTS ? 0 : current;
			if (count == 0 || slot.m_Checkpoints[oldest].m_szFile == nullptr)
				continue;
		}

		slot.m_szThreadFormattedOutput[sizeof(slot.m_szThreadFormattedOutput) - 1] = '\0';
		out.Append(slot.m_szThreadFormattedOutput);
		out.Append(delimiter);

		for (int k = 0; k < ThreadSlot::NUM_CHECKPOINTS && k < count; ++k)
		{
			const int index = count < ThreadSlot::NUM_CHECKPOINTS ? k : (current + k) % ThreadSlot::NUM_CHECKPOINTS;
			ThreadCheckpoint &cp = slot.m_Checkpoints[index];
			if (cp.m_szFile == nullptr)
				break;
			cp.m_szFormattedText[sizeof(cp.m_szFormattedText) - 1] = '\0';
			out.Append(cp.m_szFormattedText);
			out.Append(delimiter);
		}
	}
	buffer[out.used] = '\0';
}

void RageException::SetFatalErrorHandler(void (*handler)(const std::string &message))
{
	g_pFatalErrorHandler = handler;
	g_iHandlerThreadId = GetCurrentThreadId();
}

void RageException::Throw(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	std::string message = FormatStringV(format, args);
	va_end(args);
	// The banner and the error dialog never show an empty text.
	if (message.empty())
		message = "Unknown fatal error (no message was given).";

	const std::string slashes(54, '/');
	const std::string banner = "\n" + slashes + "\nException: " + message + "\n" + slashes + "\n";
	if (LOG)
	{
		LOG->LogTrace("%s", banner.c_str());
		LOG->Flush();
	}
	else
	{
		fputs(banner.c_str(), stdout);
		fflush(stdout);
	}

	CrashReports::OnFatalMessage(message);

	if (g_iHandlerThreadId != 0 && g_iHandlerThreadId != GetCurrentThreadId())
		FailWithCheckpoint(__FILE__, __LINE__, "RageException::Throw() on another thread: " + message);

	if (g_pFatalErrorHandler)
		g_pFatalErrorHandler(message);
	exit(1);
}

void FailWithCheckpoint(const char *file, int line, const std::string &message)
{
	RecordCheckpoint(file, line, message.c_str());
	FatalAssertion(message);
}
