#include <gtest/gtest.h>

#include "DateTime.h"
#include "GlobalInput.h"

namespace
{
	DateTime MakeTime(int year, int month, int day, int hour, int minute, int second)
	{
		DateTime t;
		t.tm_year = year - 1900;
		t.tm_mon = month - 1;
		t.tm_mday = day;
		t.tm_hour = hour;
		t.tm_min = minute;
		t.tm_sec = second;
		return t;
	}
}

TEST(ScreenshotFileName, NamesFromTimePrefixSuffixAndCompression)
{
	struct Case
	{
		int hour, minute, second;
		bool bCompress;
		const char *szPrefix, *szSuffix, *szExpected;
	};
	const Case cases[] = {
		{8, 49, 8, true, "", "", "2026-11-16_084908.jpg"},
		{8, 49, 8, false, "", "", "2026-11-16_084908.png"},
		{0, 0, 0, true, "", "", "2026-11-16.jpg"},
		{8, 49, 8, false, "eval ", " P1", "eval_2026-11-16_084908_P1.png"},
		// Lua texts may hold separators: the file stays in its folder.
		{8, 49, 8, true, "../x", "", ".._x2026-11-16_084908.jpg"},
		{8, 49, 8, true, "a\\b/", "/../c", "a_b_2026-11-16_084908_.._c.jpg"},
	};
	for (const Case &c : cases)
	{
		const DateTime when = MakeTime(2026, 11, 16, c.hour, c.minute, c.second);
		EXPECT_EQ(ScreenshotFileName(when, c.bCompress, c.szPrefix, c.szSuffix), c.szExpected)
			<< c.szPrefix << "|" << c.szSuffix;
	}
}
