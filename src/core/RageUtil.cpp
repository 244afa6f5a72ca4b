#include "RageUtil.h"

#include <cstdio>

std::string FormatString(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	std::string result = FormatStringV(format, args);
	va_end(args);
	return result;
}

std::string FormatStringV(const char *format, va_list args)
{
	// Measure on a copy, then format into the string's own storage; the
	// terminator lands on the string's terminator position. A "%c" of 0 is
	// kept as a counted zero byte.
	va_list measure;
	va_copy(measure, args);
	const int length = vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	if (length < 0)
		return std::string();

	std::string result(static_cast<size_t>(length), '\0');
	vsnprintf(result.data(), static_cast<size_t>(length) + 1, format, args);
	return result;
}

struct tm &GetLocalTime(struct tm &out)
{
	const time_t now = time(nullptr);
	localtime_r(&now, &out);
	return out;
}
