#include "AssertionHandler.h"

#include "GameMain.h"
#include "RageException.h"
#include "RageUtil.h"

#include <cstring>
#include <exception>

// These replace the C library's definitions: the engine library comes before
// libc in the process's symbol search order, so every reference (also from
// libraries loaded later) resolves here.
extern "C" void __assert_fail(const char *assertion, const char *file, unsigned int line,
	const char *function) noexcept
{
	const std::string text = FormatString("Assertion failure: %s: %s", function, assertion);
	RecordCheckpoint(file, int(line), text.c_str());
	FatalAssertion(assertion);
}

extern "C" void __assert_perror_fail(int errnum, const char *file, unsigned int line,
	const char *function) noexcept
{
	const char *error = std::strerror(errnum);
	const std::string text = FormatString("Assertion failure: %s: %s", function, error);
	RecordCheckpoint(file, int(line), text.c_str());
	FatalAssertion(error);
}

void HandleTerminate()
{
	std::string reason = "Unknown exception.";
	if (std::exception_ptr current = std::current_exception())
	{
		try
		{
			std::rethrow_exception(current);
		}
		catch (const std::exception &e)
		{
			reason = FormatString("Unhandled exception: %s", e.what());
		}
		catch (...)
		{
		}
	}
	FatalAssertion(reason);
}

void InstallTerminateHook()
{
	std::set_terminate(HandleTerminate);
}
