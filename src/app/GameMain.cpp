#include "GameMain.h"

#include "CrashHandler.h"
#include "CrashReports.h"

#include <unistd.h>

void FatalAssertion(const char *message)
{
	CrashReports::OnFatalMessage(message);
	CrashWithMessage(message);
	// At once: no destructors or exit handlers run in a failing program.
	_exit(1);
}

void FatalAssertion(const std::string &message)
{
	FatalAssertion(message.c_str());
}
