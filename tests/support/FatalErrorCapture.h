#pragma once
// For death tests of fatal errors (RageException::Throw): a handler on the
// calling thread that prints the message on standard error, where the death
// test matches it, before the process exits with status 1.

namespace TestSupport
{
	void ReportFatalErrorsOnStderr();
}
