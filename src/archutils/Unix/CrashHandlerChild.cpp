#include "CrashHandlerChild.h"

#include "ArchHooks.h"
#include "BacktraceNames.h"
#include "BuildStamp.h"
#include "DateTime.h"
#include "RageUtil.h"
#include "SignalText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
	bool g_bArgsHandled = false;

	constexpr int PARENT_FD = 3;
	constexpr uint32_t MAX_TEXT_LENGTH = 1048576;
	constexpr uint32_t MAX_RECENT_LINES = 1024;
	const char *const DEFAULT_REPORT_PATH = "/tmp/crashinfo.txt";
	// Where crash reports are uploaded at the next start.
	const char *const WEB_SERVICE_HOST = "korrindale.net";

	const char *const PRODUCT_NAME = "Korrindale";
#ifdef KORR_PRODUCT_VERSION
	const char *const PRODUCT_VERSION = KORR_PRODUCT_VERSION;
#else
	const char *const PRODUCT_VERSION = "1.3.2";
#endif
#ifdef KORR_BUILD_ID
	const char *const BUILD_ID = KORR_BUILD_ID;
#else
	const char *const BUILD_ID = "unknown";
#endif

	enum class ReadResult { Ok, Eof, Error, Bad };

	ReadResult ReadExactly(int fd, void *buffer, size_t size)
	{
		auto *out = static_cast<char *>(buffer);
		while (size > 0)
		{
			const ssize_t got = read(fd, out, size);
			if (got < 0 && errno == EINTR)
				continue;
			if (got < 0)
				return ReadResult::Error;
			if (got == 0)
				return ReadResult::Eof;
			out += got;
			size -= size_t(got);
		}
		return ReadResult::Ok;
	}

	ReadResult ReadLengthPrefixedText(int fd, std::string &text)
	{
		uint32_t length = 0;
		ReadResult result = ReadExactly(fd, &length, sizeof(length));
		if (result != ReadResult::Ok)
			return result;
		if (length < 1 || length > MAX_TEXT_LENGTH)
			return ReadResult::Bad;
		std::string buffer(length, '\0');
		result = ReadExactly(fd, buffer.data(), length);
		if (result != ReadResult::Ok)
			return result;
		buffer[length - 1] = '\0';
		text = buffer.c_str();
		return ReadResult::Ok;
	}

	bool Report(ReadResult result)
	{
		switch (result)
		{
		case ReadResult::Ok: return true;
		case ReadResult::Eof: std::fprintf(stderr, "Crash handler: EOF communicating with parent.\n"); break;
		case ReadResult::Error:
			std::fprintf(stderr, "Crash handler: error communicating with parent: %s\n", std::strerror(errno));
			break;
		case ReadResult::Bad: std::fprintf(stderr, "Crash handler: bad data from parent.\n"); break;
		}
		return false;
	}

	// The parent closes its end once it has sent everything; EOF is the normal outcome.
	void WaitForParentToClose(int fd)
	{
		fd_set readable;
		FD_ZERO(&readable);
		FD_SET(fd, &readable);
		struct timeval timeout = {5, 0};
		const int ready = select(fd + 1, &readable, nullptr, nullptr, &timeout);
		if (ready == 0)
		{
			std::fprintf(stderr, "Timeout exceeded.\n");
			return;
		}
		if (ready < 0)
		{
			std::fprintf(stderr, "Unexpected return from select() result: %d (%s)\n", ready, std::strerror(errno));
			return;
		}
		char byte;
		const ssize_t got = read(fd, &byte, 1);
		if (got > 0)
			std::fprintf(stderr, "Unexpected child read() result: %i\n", int(got));
		else if (got < 0)
			std::fprintf(stderr, "Unexpected child read() result: %i (%s)\n", int(got), std::strerror(errno));
	}

	// "Nov 16 2026" -> "20261116".
	std::string CompileDate()
	{
		static const char *const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
		const char *date = __DATE__;
		const char *found = std::strstr(months, std::string(date, 3).c_str());
		const int month = found != nullptr ? int(found - months) / 3 + 1 : 0;
		return FormatString("%s%02d%02d", date + 7, month, std::atoi(date + 4));
	}

	void WriteThread(FILE *out, const CrashState &state, int slot)
	{
		std::fprintf(out, "Thread: %s\n", state.threadName[slot]);
		const uint64_t *frames = state.backtrace[slot];
		if (frames[0] == CRASH_NO_BACKTRACE)
		{
			std::fprintf(out, "No backtrace method available.\n");
		}
		else
		{
			for (int i = 0; i < CRASH_MAX_FRAMES && frames[i] != 0; ++i)
			{
				FrameInfo frame;
				ResolveCrashedFrame(frames[i], frame);
				if (frame.symbol == "__libc_start_main")
					break;
				std::fprintf(out, "%s\n", frame.ToText().c_str());
			}
		}
		std::fprintf(out, "\n");
	}

	void WriteNotice(const std::string &path)
	{
		FILE *tty = std::fopen("/dev/tty", "w");
		FILE *out = tty != nullptr ? tty : stderr;
		std::fprintf(out,
			"\nKorrindale has crashed.  Debug information has been output to\n\n    %s\n\n"
			"It goes to %s when the game next starts.\n\n",
			path.c_str(), WEB_SERVICE_HOST);
		std::fflush(out);
		if (tty != nullptr)
			std::fclose(tty);
	}
}

bool CrashHandlerArgsHandled()
{
	return g_bArgsHandled;
}

void CrashHandlerHandleArgs(int argc, char *argv[])
{
	g_bArgsHandled = true;
	if (argc == 2 && std::strcmp(argv[1], "--private-do-crash-handler") == 0)
	{
		CrashReportChild();
		std::exit(0);
	}
}

bool ReadCrashData(int fd, CrashData &data)
{
	if (!Report(ReadExactly(fd, &data.state, sizeof(data.state))))
		return false;
	if (!Report(ReadLengthPrefixedText(fd, data.staticLog)) || !Report(ReadLengthPrefixedText(fd, data.keyedLines)))
		return false;
	uint32_t count = 0;
	if (!Report(ReadExactly(fd, &count, sizeof(count))))
		return false;
	if (count > MAX_RECENT_LINES)
		return Report(ReadResult::Bad);
	data.recentLines.resize(count);
	for (std::string &line : data.recentLines)
	{
		if (!Report(ReadLengthPrefixedText(fd, line)))
			return false;
	}
	return Report(ReadLengthPrefixedText(fd, data.checkpoints)) &&
		Report(ReadLengthPrefixedText(fd, data.crashedThread)) &&
		Report(ReadLengthPrefixedText(fd, data.reportPath)) &&
		Report(ReadExactly(fd, &data.parentModuleBase, sizeof(data.parentModuleBase)));
}

std::string CrashReasonText(const CrashState &state)
{
	if (state.kind == CrashKind_Forced)
		return std::string(state.reason, strnlen(state.reason, CRASH_REASON_SIZE - 1));
	if (state.kind != CrashKind_Signal)
		return std::string();

	const siginfo_t &info = state.signalInfo;
	std::string reason = FormatString("%s - %s", SignalText(state.signal), SignalCauseText(state.signal, info.si_code));
	if (info.si_code == 0)
		reason += FormatString(" from pid %li", long(info.si_pid));
	else if (state.signal == SIGILL || state.signal == SIGBUS || state.signal == SIGFPE || state.signal == SIGSEGV)
		reason += FormatString(" at 0x%0*lx", 16, static_cast<unsigned long>(uintptr_t(info.si_addr)));
	return reason;
}

void WriteCrashReport(FILE *out, const CrashData &data)
{
	std::fprintf(out, "%s%s crash report", PRODUCT_NAME, PRODUCT_VERSION);
	std::fprintf(out, " (build %s, %s @ %s)\n", BUILD_ID, CompileDate().c_str(), __TIME__);
	std::fprintf(out, "--------------------------------------\n\n");

	std::string build = GetBuildStamp();
	if (build.empty())
		build = BuildStampShort();
	if (!build.empty())
		std::fprintf(out, "Build:          %s\n", build.c_str());
	const std::string arch = HOOKS != nullptr ? HOOKS->GetArchName() : std::string();
	std::fprintf(out, "Architecture:   %s\n", arch.c_str());
	std::fprintf(out, "Crash reason:   %s\n", CrashReasonText(data.state).c_str());
	std::fprintf(out, "Crashed thread: %s\n\n", data.crashedThread.c_str());

	std::fprintf(out, "Checkpoints:\n");
	std::vector<std::string> pieces;
	SplitString(data.checkpoints, "$$", pieces, true);
	for (const std::string &piece : pieces)
		std::fputs(piece.c_str(), out);
	std::fprintf(out, "\n");

	for (int slot = 0; slot < CRASH_MAX_THREADS && data.state.backtrace[slot][0] != 0; ++slot)
		WriteThread(out, data.state, slot);

	std::fprintf(out, "Static log:\n");
	std::fputs(data.staticLog.c_str(), out);
	std::fputs(data.keyedLines.c_str(), out);
	std::fprintf(out, "\nPartial log:\n");
	for (const std::string &line : data.recentLines)
		std::fprintf(out, "%s\n", line.c_str());
	std::fprintf(out, "\n");
	std::fprintf(out, "-- End of report\n");
}

FILE *OpenCrashReportFile(const std::string &path, std::string &error)
{
	// A fixed path in a shared folder: never follow a planted link, never
	// write into another user's file.
	const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (fd < 0)
	{
		error = std::strerror(errno);
		return nullptr;
	}
	struct stat info;
	if (fstat(fd, &info) != 0 || info.st_uid != geteuid() || !S_ISREG(info.st_mode))
	{
		error = "the file belongs to another user or is not a regular file";
		close(fd);
		return nullptr;
	}
	if (ftruncate(fd, 0) != 0)
	{
		error = std::strerror(errno);
		close(fd);
		return nullptr;
	}
	FILE *file = fdopen(fd, "w");
	if (file == nullptr)
	{
		error = std::strerror(errno);
		close(fd);
	}
	return file;
}

std::string CrashReportChild()
{
	CrashData data;
	if (!ReadCrashData(PARENT_FD, data))
		return std::string();

	SetCrashedProcess(getppid(), data.parentModuleBase, OwnModulePath());
	WaitForParentToClose(PARENT_FD);

	const std::string path = data.reportPath.empty() ? std::string(DEFAULT_REPORT_PATH) : data.reportPath;
	std::string error;
	FILE *out = OpenCrashReportFile(path, error);
	if (out == nullptr)
	{
		std::fprintf(stderr, "Couldn't open %s: %s\n", path.c_str(), error.c_str());
		std::exit(1);
	}
	WriteCrashReport(out, data);
	std::fclose(out);
	WriteNotice(path);
	return path;
}
