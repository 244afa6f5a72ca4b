#pragma once
// The program's own __assert_fail and __assert_perror_fail (defined in
// AssertionHandler.cpp with the C library's signatures), so a failed C assert
// anywhere in the process ends in the fatal path; and the terminate hook that
// turns an uncaught exception into a fatal error.

// The process's terminate handler: "Unhandled exception: <what>" or
// "Unknown exception." through FatalAssertion.
[[noreturn]] void HandleTerminate();
void InstallTerminateHook();
