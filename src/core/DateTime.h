#pragma once
// Local calendar dates and times, the day, hour and week keys and labels the
// statistics screens bucket events by, the month names, and the build stamp.

#include <ctime>
#include <string>

#include "EnumHelper.h"

constexpr int DAYS_IN_WEEK = 7;

// A local date and time with the fields and ranges of the POSIX `tm`.
// Written as "2024-05-06", with " 13:45:00" behind it unless it is midnight.
struct DateTime
{
	int tm_sec;  // 0 to 60
	int tm_min;  // 0 to 59
	int tm_hour; // 0 to 23
	int tm_mday; // 1 to 31 (0 when cleared)
	int tm_mon;  // 0 (January) to 11
	int tm_year; // years since 1900

	DateTime() { Clear(); }

	void Clear();
	void DropTimeOfDay();

	static DateTime Now();
	static DateTime Today();

	std::string ToString() const;
	// False when the text holds no "year-month-day"; fields read before the
	// failure stay in the record.
	bool FromString(const std::string &sText);

	bool operator==(const DateTime &other) const;
	bool operator!=(const DateTime &other) const { return !(*this == other); }
	bool operator<(const DateTime &other) const;
	bool operator>(const DateTime &other) const { return other < *this; }
	bool operator<=(const DateTime &other) const { return !(other < *this); }
	bool operator>=(const DateTime &other) const { return !(*this < other); }
};

// "DayInYear%03d" of a 0-based day of the year, and back (-1 when the text
// does not start with "DayInYear" and a number).
std::string DayOfYearKey(int iDayOfYear);
int ParseDayOfYearKey(const std::string &sKey);

// n from 0 (today) to 6: "Today", "Yesterday", "Day2Ago" ...; label "2 Ago".
std::string RecentDayKey(int n);
std::string RecentDayLabel(int n);
// 0 (Sunday) to 6.
std::string WeekdayName(int iDayOfWeek);
// "Hour%02d"; the label counts hour 0 as "24:00+".
std::string HourKey(int iHour);
std::string HourLabel(int iHour);
// "ThisWeek", "LastWeek", "Week%02dAgo"; labels "This", "Last", "02 Ago".
std::string RecentWeekKey(int n);
std::string RecentWeekLabel(int n);

enum Month
{
	Month_January,
	Month_February,
	Month_March,
	Month_April,
	Month_May,
	Month_June,
	Month_July,
	Month_August,
	Month_September,
	Month_October,
	Month_November,
	Month_December,
	NUM_Month,
	Month_Invalid = NUM_Month + 1
};
// The month's English name ("March").
const std::string &MonthToString(Month m);
// In Lua: the table "Month" ("Month_January" ...) and Enum::Push/Check.
LuaDeclareType(Month);
// The month's name in the current language.
std::string MonthToLocalizedString(Month m);

// Calendar arithmetic on local times; each result is normalised with its
// weekday and day of year filled. Days are 86400 seconds, so a result across
// a daylight-saving change is an hour off in its time of day.
struct tm ShiftDays(struct tm time, int iDays);
struct tm PreviousDay(const struct tm &time);
int WeekdayOf(const struct tm &time);
// The next Sunday at the same time of day; a week later when already Sunday.
struct tm FollowingSunday(const struct tm &time);
// day is 0-based within the year; rolls over into the right month.
struct tm DateFromDayOfYear(int iDayOfYear, int iYear);

// The date and time of this build: 12 digits "YYYYMMDDhhmm" and 10 digits
// "YYMMDDhhmm".
const char *BuildStampLong();
const char *BuildStampShort();
