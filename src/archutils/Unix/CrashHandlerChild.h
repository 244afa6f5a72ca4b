#pragma once
// The crash-report child: a fresh copy of the program started by a crashing
// one. It reads the crash state and log texts from descriptor 3, resolves the
// backtraces, writes the crash report and tells the user where it is.

#include "CrashHandler.h"

#include <cstdio>
#include <string>
#include <vector>

// Called once at start-up before PrepareCrashHandler. With exactly the one
// argument "--private-do-crash-handler" the process becomes the crash-report
// child and ends with status 0; otherwise it returns.
void CrashHandlerHandleArgs(int argc, char *argv[]);
// Whether CrashHandlerHandleArgs has run in this process.
bool CrashHandlerArgsHandled();

// The child's main routine. Returns the path of the report it wrote, or ""
// when it wrote none.
std::string CrashReportChild();

// Everything the parent sends, in protocol order.
struct CrashData
{
	CrashState state{};
	std::string staticLog;
	std::string keyedLines;
	std::vector<std::string> recentLines;
	std::string checkpoints;
	std::string crashedThread;
	std::string reportPath;
	uint64_t parentModuleBase = 0;
};

// Reads the protocol from fd; on failure writes the reason to standard error
// and returns false.
bool ReadCrashData(int fd, CrashData &data);
// "Segmentation fault - address not mapped at 0x...", the forced reason, or "".
std::string CrashReasonText(const CrashState &state);
// Writes the whole report; frames are resolved with ResolveCrashedFrame.
void WriteCrashReport(FILE *out, const CrashData &data);
// Opens the report file for writing without following a symbolic link and
// only when this user owns it (or it is new), then empties it. Null with an
// error text on refusal.
FILE *OpenCrashReportFile(const std::string &path, std::string &error);
