#include "BuildStamp.h"

#include <cctype>

#include "DateTime.h"

namespace
{
	int TwoDigits(const std::string &s, size_t pos)
	{
		return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
	}

	bool IsPlausibleStamp(const std::string &s)
	{
		if (s.size() != 12)
			return false;
		for (char c : s)
			if (!isdigit(static_cast<unsigned char>(c)))
				return false;
		if (s.compare(0, 2, "20") != 0)
			return false;
		const int month = TwoDigits(s, 4), day = TwoDigits(s, 6), hour = TwoDigits(s, 8), minute = TwoDigits(s, 10);
		return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59;
	}
}

std::string GetBuildStamp()
{
	// A thread-safe one-time decision: several threads may ask first.
	static const std::string sStamp = IsPlausibleStamp(BuildStampLong()) ? std::string(BuildStampLong()) : std::string();
	return sStamp;
}
