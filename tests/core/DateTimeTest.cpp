#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "BuildStamp.h"
#include "DateTime.h"
#include "LuaManager.h"
#include "RageUtil.h"

#include "lauxlib.h"
#include "lua.h"

namespace
{
	DateTime MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
	{
		DateTime dt;
		dt.tm_year = year - 1900;
		dt.tm_mon = month - 1;
		dt.tm_mday = day;
		dt.tm_hour = hour;
		dt.tm_min = minute;
		dt.tm_sec = second;
		return dt;
	}

	// Runs a test body under a time zone, restoring the old one afterwards.
	class ScopedTimeZone
	{
	public:
		explicit ScopedTimeZone(const char *zone)
		{
			const char *old = getenv("TZ");
			m_bHadOld = old != nullptr;
			if (m_bHadOld)
				m_sOld = old;
			setenv("TZ", zone, 1);
			tzset();
		}
		~ScopedTimeZone()
		{
			if (m_bHadOld)
				setenv("TZ", m_sOld.c_str(), 1);
			else
				unsetenv("TZ");
			tzset();
		}

	private:
		bool m_bHadOld;
		std::string m_sOld;
	};

	struct tm LocalTm(int year, int month, int day, int hour)
	{
		struct tm t = {};
		t.tm_year = year - 1900;
		t.tm_mon = month - 1;
		t.tm_mday = day;
		t.tm_hour = hour;
		t.tm_isdst = -1;
		time_t stamp = mktime(&t);
		struct tm out;
		localtime_r(&stamp, &out);
		return out;
	}
}

TEST(DateTime, PrintsTheTimeOnlyWhenNotMidnight)
{
	EXPECT_EQ(MakeDate(2024, 5, 6).ToString(), "2024-05-06");
	EXPECT_EQ(MakeDate(2024, 5, 6, 13, 45, 0).ToString(), "2024-05-06 13:45:00");
	EXPECT_EQ(MakeDate(2024, 5, 6, 0, 0, 1).ToString(), "2024-05-06 00:00:01");
	EXPECT_EQ(DateTime().ToString(), "1900-01-00");
}

TEST(DateTime, ParsesDatesWithAndWithoutTime)
{
	struct Case
	{
		const char *text;
		bool ok;
		DateTime expected;
	};
	const Case cases[] = {
		{"2024-05-06", true, MakeDate(2024, 5, 6)},
		{"2024-05-06 13:45:07", true, MakeDate(2024, 5, 6, 13, 45, 7)},
		{"2024-05-06 13", true, MakeDate(2024, 5, 6, 13)}, // partial time: the hour stays
		{"05/06/2024", false, DateTime()},
		{"", false, DateTime()},
	};
	for (const Case &c : cases)
	{
		DateTime dt = MakeDate(1999, 1, 1, 1, 1, 1);
		EXPECT_EQ(dt.FromString(c.text), c.ok) << c.text;
		if (c.ok)
		{
			EXPECT_EQ(dt, c.expected) << c.text;
		}
	}
	// Round trip.
	DateTime parsed;
	ASSERT_TRUE(parsed.FromString(MakeDate(2031, 12, 31, 23, 59, 59).ToString()));
	EXPECT_EQ(parsed, MakeDate(2031, 12, 31, 23, 59, 59));
}

TEST(DateTime, OrdersByYearThenDownToSeconds)
{
	EXPECT_LT(MakeDate(2024, 5, 6, 1, 2, 3), MakeDate(2024, 5, 6, 1, 2, 4));
	EXPECT_LT(MakeDate(2023, 12, 31, 23, 59, 59), MakeDate(2024, 1, 1));
	EXPECT_LT(MakeDate(2024, 1, 31), MakeDate(2024, 2, 1));
	EXPECT_LT(DateTime(), MakeDate(1900, 1, 1));
	EXPECT_NE(MakeDate(2024, 5, 6), MakeDate(2024, 5, 6, 0, 0, 1));
	EXPECT_LE(MakeDate(2024, 5, 6), MakeDate(2024, 5, 6));
	EXPECT_GE(MakeDate(2024, 5, 6), MakeDate(2024, 5, 6));
	EXPECT_GT(MakeDate(2024, 5, 7), MakeDate(2024, 5, 6, 23, 59, 59));

	DateTime noon = MakeDate(2024, 5, 6, 12, 30, 15);
	noon.DropTimeOfDay();
	EXPECT_EQ(noon, MakeDate(2024, 5, 6));
}

TEST(DateKeys, KeysAndLabels)
{
	EXPECT_EQ(DayOfYearKey(0), "DayInYear000");
	EXPECT_EQ(DayOfYearKey(365), "DayInYear365");
	EXPECT_EQ(ParseDayOfYearKey("DayInYear007"), 7);
	EXPECT_EQ(ParseDayOfYearKey("Day7"), -1);

	const char *const dayLabels[] = {"Today", "Yesterday", "2 Ago", "3 Ago", "4 Ago", "5 Ago", "6 Ago"};
	for (int i = 0; i < 7; ++i)
		EXPECT_EQ(RecentDayLabel(i), dayLabels[i]);
	EXPECT_EQ(RecentDayKey(2), "Day2Ago");
	EXPECT_EQ(WeekdayName(0), "Sunday");
	EXPECT_EQ(WeekdayName(6), "Saturday");

	EXPECT_EQ(HourKey(7), "Hour07");
	EXPECT_EQ(HourLabel(0), "24:00+");
	EXPECT_EQ(HourLabel(1), "01:00+");
	EXPECT_EQ(HourLabel(13), "13:00+");

	struct Week
	{
		int n;
		const char *key, *label;
	};
	for (const Week &w : {Week{0, "ThisWeek", "This"}, Week{1, "LastWeek", "Last"}, Week{2, "Week02Ago", "02 Ago"},
	                      Week{12, "Week12Ago", "12 Ago"}})
	{
		EXPECT_EQ(RecentWeekKey(w.n), w.key);
		EXPECT_EQ(RecentWeekLabel(w.n), w.label);
	}
}

TEST(DateArithmetic, DayOfYearRollsIntoTheMonth)
{
	ScopedTimeZone utc("UTC");
	const struct tm march = DateFromDayOfYear(59, 2023);
	EXPECT_EQ(march.tm_mon, 2);
	EXPECT_EQ(march.tm_mday, 1);
	EXPECT_EQ(march.tm_yday, 59);
	const struct tm leap = DateFromDayOfYear(59, 2024);
	EXPECT_EQ(leap.tm_mon, 1);
	EXPECT_EQ(leap.tm_mday, 29);
}

TEST(DateArithmetic, ShiftsByWholeDays)
{
	ScopedTimeZone utc("UTC");
	const struct tm sunday = LocalTm(2024, 5, 5, 10);
	ASSERT_EQ(WeekdayOf(sunday), 0);
	const struct tm next = FollowingSunday(sunday);
	EXPECT_EQ(next.tm_mday, 12);
	EXPECT_EQ(next.tm_hour, 10);
	EXPECT_EQ(WeekdayOf(next), 0);

	const struct tm wednesday = LocalTm(2024, 2, 28, 8);
	const struct tm sundayAfter = FollowingSunday(wednesday);
	EXPECT_EQ(sundayAfter.tm_mon, 2);
	EXPECT_EQ(sundayAfter.tm_mday, 3);

	const struct tm before = PreviousDay(LocalTm(2024, 3, 1, 0));
	EXPECT_EQ(before.tm_mon, 1);
	EXPECT_EQ(before.tm_mday, 29);
	EXPECT_EQ(ShiftDays(LocalTm(2024, 12, 31, 0), 1).tm_year, 125);
}

TEST(DateArithmetic, FollowingSundayAcrossDaylightSavingIsAnHourOff)
{
	// Berlin moves its clocks forward on 31 March 2024.
	ScopedTimeZone berlin("Europe/Berlin");
	const struct tm next = FollowingSunday(LocalTm(2024, 3, 24, 10));
	EXPECT_EQ(next.tm_mday, 31);
	EXPECT_EQ(next.tm_hour, 11);
}

TEST(DateArithmeticDeathTest, WeekdayOutOfRangeIsFatal)
{
	struct tm bad = {};
	bad.tm_wday = 7;
	EXPECT_EXIT(WeekdayOf(bad), testing::ExitedWithCode(1), "Assertion 'iDayOfWeek < DAYS_IN_WEEK' failed");
}

TEST(Months, NamesAndLocalizedNames)
{
	EXPECT_EQ(MonthToString(Month_January), "January");
	EXPECT_EQ(MonthToString(Month_December), "December");
	// Without a theme's translations a localized string reads as its name.
	EXPECT_EQ(MonthToLocalizedString(Month_March), "March");
}

TEST(BuildStamp, HasTheDocumentedForm)
{
	const std::string sLong = BuildStampLong();
	const std::string sShort = BuildStampShort();
	EXPECT_TRUE(std::regex_match(sLong, std::regex("20[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])([01][0-9]|2[0-3])[0-5][0-9]")))
		<< sLong;
	EXPECT_EQ(sShort, sLong.substr(2));
	EXPECT_EQ(GetBuildStamp(), sLong);
}

namespace
{
	// Runs a chunk in the program's Lua state; returns its one result as text,
	// or the error message prefixed with "error: ".
	std::string RunLua(const char *chunk)
	{
		if (LUA == nullptr)
			new LuaManager;
		lua_State *L = LUA->Get();
		std::string result;
		if (luaL_loadstring(L, chunk) != 0 || lua_pcall(L, 0, 1, 0) != 0)
			result = std::string("error: ") + lua_tostring(L, -1);
		else
			result = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "nil";
		lua_settop(L, 0);
		LUA->Release(L);
		return result;
	}
}

TEST(DateLua, MonthEnumerationAndFunctions)
{
	struct Case
	{
		const char *chunk, *result;
	};
	const Case cases[] = {
		{"return Month[1]", "Month_January"},
		{"return Month[12]", "Month_December"},
		{"return MonthToString('march')", "March"},
		{"return MonthToString('Month_May')", "May"},
		{"return MonthToString(11)", "December"},
		{"return MonthToLocalizedString('Month_June')", "June"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(RunLua(c.chunk), c.result) << c.chunk;

	EXPECT_THAT(RunLua("return MonthToString(nil)"), testing::HasSubstr("Expected Month; got nil"));
	EXPECT_THAT(RunLua("return MonthToString('Smarch')"), testing::HasSubstr("Expected Month; got \"Smarch\""));
}

TEST(DateLua, CurrentDateFunctionsAgreeWithTheClock)
{
	struct tm now;
	GetLocalTime(now);
	EXPECT_EQ(RunLua("return Year()"), std::to_string(now.tm_year + 1900));
	EXPECT_EQ(RunLua("return MonthOfYear()"), std::to_string(now.tm_mon));
	EXPECT_EQ(RunLua("return DayOfYear()"), std::to_string(now.tm_yday));
	EXPECT_EQ(RunLua("return Weekday()"), std::to_string(now.tm_wday));
	EXPECT_EQ(RunLua("local h, m, s = Hour(), Minute(), Second()"
	                 " return tostring(h >= 0 and h < 24 and m >= 0 and m < 60 and s >= 0 and s <= 60)"),
	          "true");
	EXPECT_EQ(RunLua("local d = DayOfMonth() return tostring(d >= 1 and d <= 31)"), "true");
}
