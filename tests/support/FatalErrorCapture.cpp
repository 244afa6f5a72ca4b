#include "FatalErrorCapture.h"

#include <cstdio>
#include <string>

#include "RageException.h"

namespace TestSupport
{
	void ReportFatalErrorsOnStderr()
	{
		RageException::SetFatalErrorHandler([](const std::string &message) {
			fprintf(stderr, "Fatal error: %s\n", message.c_str());
			fflush(stderr);
		});
	}
}
