#pragma once
// Text, number and path helpers shared by every subsystem.

#include <cstdarg>
#include <ctime>
#include <string>

// printf-style formatting into a new string of any length.
std::string FormatString(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The same with an argument list already started; the list is consumed.
std::string FormatStringV(const char *format, va_list args);

// Fills and returns `out` with the current local calendar time, whole seconds.
struct tm &GetLocalTime(struct tm &out);
