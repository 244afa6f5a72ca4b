#pragma once
// Routines of the main routine that end the program.

#include <string>

// Where every failed assertion and fatal check ends: marks the program as
// failing, runs the crash handler with the message and the calling thread's
// backtrace, and exits with status 1 at once, without destructors.
[[noreturn]] void FatalAssertion(const char *message);
[[noreturn]] void FatalAssertion(const std::string &message);
