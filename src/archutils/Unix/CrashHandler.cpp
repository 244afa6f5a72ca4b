#include "CrashHandler.h"

#include <cstring>
#include <unistd.h>

namespace
{
	char g_szReportPath[2048];

	void WriteReason(const char *reason)
	{
		const char *pieces[] = {reason, "\n"};
		for (const char *piece : pieces)
		{
			if (write(2, piece, strlen(piece)) < 0)
				return;
		}
	}
}

void SetCrashReportPath(const char *path)
{
	strncpy(g_szReportPath, path, sizeof(g_szReportPath) - 1);
	g_szReportPath[sizeof(g_szReportPath) - 1] = '\0';
}

// Until crash reports are written, a forced crash prints its reason and ends.
void CrashWithMessage(const char *reason)
{
	WriteReason(reason);
	_exit(1);
}

void CrashWithThreadDump(const char *reason, uint64_t threadId)
{
	WriteReason(reason);
	_exit(1);
}
