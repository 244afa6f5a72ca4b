#include "DateTime.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "LocalizedString.h"
#include "LuaManager.h"
#include "RageException.h"
#include "RageUtil.h"

#include "lauxlib.h"
#include "lua.h"

void DateTime::Clear()
{
	tm_sec = tm_min = tm_hour = tm_mday = tm_mon = tm_year = 0;
}

void DateTime::DropTimeOfDay()
{
	tm_hour = tm_min = tm_sec = 0;
}

namespace
{
	DateTime FromTm(const struct tm &t)
	{
		DateTime dt;
		dt.tm_sec = t.tm_sec;
		dt.tm_min = t.tm_min;
		dt.tm_hour = t.tm_hour;
		dt.tm_mday = t.tm_mday;
		dt.tm_mon = t.tm_mon;
		dt.tm_year = t.tm_year;
		return dt;
	}
}

DateTime DateTime::Now()
{
	struct tm now;
	return FromTm(GetLocalTime(now));
}

DateTime DateTime::Today()
{
	DateTime dt = Now();
	dt.DropTimeOfDay();
	return dt;
}

std::string DateTime::ToString() const
{
	std::string s = FormatString("%d-%02d-%02d", tm_year + 1900, tm_mon + 1, tm_mday);
	if (tm_hour != 0 || tm_min != 0 || tm_sec != 0)
		s += FormatString(" %02d:%02d:%02d", tm_hour, tm_min, tm_sec);
	return s;
}

bool DateTime::FromString(const std::string &sText)
{
	Clear();
	const int iRead = sscanf(sText.c_str(), "%d-%d-%d %d:%d:%d", &tm_year, &tm_mon, &tm_mday, &tm_hour, &tm_min, &tm_sec);
	if (iRead != 6 && sscanf(sText.c_str(), "%d-%d-%d", &tm_year, &tm_mon, &tm_mday) < 3)
		return false;
	tm_mon -= 1;
	tm_year -= 1900;
	return true;
}

bool DateTime::operator==(const DateTime &other) const
{
	return tm_year == other.tm_year && tm_mon == other.tm_mon && tm_mday == other.tm_mday && tm_hour == other.tm_hour &&
	       tm_min == other.tm_min && tm_sec == other.tm_sec;
}

bool DateTime::operator<(const DateTime &other) const
{
	const int mine[] = {tm_year, tm_mon, tm_mday, tm_hour, tm_min, tm_sec};
	const int theirs[] = {other.tm_year, other.tm_mon, other.tm_mday, other.tm_hour, other.tm_min, other.tm_sec};
	for (int i = 0; i < 6; ++i)
		if (mine[i] != theirs[i])
			return mine[i] < theirs[i];
	return false;
}

namespace
{
	const char *const g_RecentDayKeys[] = {"Today", "Yesterday", "Day2Ago", "Day3Ago", "Day4Ago", "Day5Ago", "Day6Ago"};
	const char *const g_WeekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

	void ReplaceAll(std::string &s, const std::string &from, const std::string &to)
	{
		size_t pos = 0;
		while ((pos = s.find(from, pos)) != std::string::npos)
		{
			s.replace(pos, from.size(), to);
			pos += to.size();
		}
	}

	struct tm LocalTimeOf(time_t t)
	{
		struct tm result;
		localtime_r(&t, &result);
		return result;
	}
}

std::string DayOfYearKey(int iDayOfYear)
{
	return FormatString("DayInYear%03d", iDayOfYear);
}

int ParseDayOfYearKey(const std::string &sKey)
{
	int iDay;
	if (sscanf(sKey.c_str(), "DayInYear%d", &iDay) != 1)
		return -1;
	return iDay;
}

std::string RecentDayKey(int n)
{
	return g_RecentDayKeys[n];
}

std::string RecentDayLabel(int n)
{
	std::string s = RecentDayKey(n);
	ReplaceAll(s, "Day", "");
	ReplaceAll(s, "Ago", " Ago");
	return s;
}

std::string WeekdayName(int iDayOfWeek)
{
	return g_WeekdayNames[iDayOfWeek];
}

std::string HourKey(int iHour)
{
	return FormatString("Hour%02d", iHour);
}

std::string HourLabel(int iHour)
{
	int iShown = (iHour - 1) % 24;
	if (iShown < 0)
		iShown += 24;
	return FormatString("%02d:00+", iShown + 1);
}

std::string RecentWeekKey(int n)
{
	if (n == 0)
		return "ThisWeek";
	if (n == 1)
		return "LastWeek";
	return FormatString("Week%02dAgo", n);
}

std::string RecentWeekLabel(int n)
{
	std::string s = RecentWeekKey(n);
	ReplaceAll(s, "Week", "");
	ReplaceAll(s, "Ago", " Ago");
	return s;
}

// ---- Months ----

static const char *MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
XToString(Month);
LuaXType(Month);

std::string MonthToLocalizedString(Month m)
{
	// Made on first use, after the language system exists; kept until exit.
	static std::unique_ptr<LocalizedString> g_Localized[NUM_Month];
	static std::once_flag once;
	std::call_once(once, [] {
		for (int i = 0; i < NUM_Month; ++i)
			g_Localized[i] = std::make_unique<LocalizedString>("Month", MonthNames[i]);
	});
	return g_Localized[m]->GetValue();
}

// ---- Calendar arithmetic ----

struct tm ShiftDays(struct tm time, int iDays)
{
	return LocalTimeOf(mktime(&time) + static_cast<time_t>(iDays) * 86400);
}

struct tm PreviousDay(const struct tm &time)
{
	return ShiftDays(time, -1);
}

int WeekdayOf(const struct tm &time)
{
	const int iDayOfWeek = time.tm_wday;
	ASSERT(iDayOfWeek < DAYS_IN_WEEK);
	return iDayOfWeek;
}

struct tm FollowingSunday(const struct tm &time)
{
	return ShiftDays(time, DAYS_IN_WEEK - WeekdayOf(time));
}

struct tm DateFromDayOfYear(int iDayOfYear, int iYear)
{
	struct tm when = {};
	when.tm_mday = iDayOfYear + 1;
	when.tm_year = iYear - 1900;
	return LocalTimeOf(mktime(&when));
}

// ---- Build stamp ----

namespace
{
	// __DATE__ is "Mmm dd yyyy" (day padded with a space), __TIME__ "hh:mm:ss".
	constexpr const char *kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";

	constexpr int BuildMonth()
	{
		for (int i = 0; i < 12; ++i)
			if (__DATE__[0] == kMonths[i * 3] && __DATE__[1] == kMonths[i * 3 + 1] && __DATE__[2] == kMonths[i * 3 + 2])
				return i + 1;
		return 0;
	}

	struct BuildStampText
	{
		char text[13];
	};

	constexpr BuildStampText MakeBuildStamp()
	{
		BuildStampText s{};
		const int month = BuildMonth();
		const char digits[] = {
			__DATE__[7], __DATE__[8], __DATE__[9], __DATE__[10],                          // year
			static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10),    // month
			__DATE__[4] == ' ' ? '0' : __DATE__[4], __DATE__[5],                          // day
			__TIME__[0], __TIME__[1], __TIME__[3], __TIME__[4],                           // hour, minute
		};
		for (int i = 0; i < 12; ++i)
			s.text[i] = digits[i];
		s.text[12] = '\0';
		return s;
	}

	constexpr BuildStampText kBuildStamp = MakeBuildStamp();

	// Carried in the program file for whoever inspects it; nothing reads it.
	struct TaggedStamp
	{
		char text[25 + 12];
	};
	constexpr TaggedStamp MakeTaggedStamp()
	{
		TaggedStamp t{};
		const char prefix[] = "Korrindale build stamp: ";
		int n = 0;
		for (; prefix[n] != '\0'; ++n)
			t.text[n] = prefix[n];
		for (int i = 0; i < 12; ++i)
			t.text[n + i] = kBuildStamp.text[i];
		return t;
	}
	[[gnu::used]] constexpr TaggedStamp kTaggedBuildStamp = MakeTaggedStamp();
}

const char *BuildStampLong()
{
	return kBuildStamp.text;
}

const char *BuildStampShort()
{
	return kBuildStamp.text + 2;
}

// ---- Lua ----

namespace
{
	struct tm LocalNow()
	{
		struct tm now;
		return GetLocalTime(now);
	}

	int LuaMonthToString(lua_State *L)
	{
		Month m;
		Enum::Check<Month>(L, 1, m, false);
		lua_pushstring(L, MonthToString(m).c_str());
		return 1;
	}
	int LuaMonthToLocalizedString(lua_State *L)
	{
		Month m;
		Enum::Check<Month>(L, 1, m, false);
		lua_pushstring(L, MonthToLocalizedString(m).c_str());
		return 1;
	}
	int LuaMonthOfYear(lua_State *L)
	{
		lua_pushinteger(L, LocalNow().tm_mon);
		return 1;
	}
	int LuaDayOfMonth(lua_State *L)
	{
		lua_pushinteger(L, LocalNow().tm_mday);
		return 1;
	}
	int LuaHour(lua_State *L)
	{
		lua_pushinteger(L, LocalNow().tm_hour);
		return 1;
	}
	int LuaMinute(lua_State *L)
	{
		lua_pushinteger(L, LocalNow().tm_min);
		return 1;
	}
	int LuaSecond(lua_State *L)
	{
		lua_pushinteger(L, LocalNow().tm_sec);
		return 1;
	}
	int LuaYear(lua_State *L)
	{
		lua_pushinteger(L, LocalNow().tm_year + 1900);
		return 1;
	}
	int LuaWeekday(lua_State *L)
	{
		lua_pushinteger(L, LocalNow().tm_wday);
		return 1;
	}
	int LuaDayOfYear(lua_State *L)
	{
		lua_pushinteger(L, LocalNow().tm_yday);
		return 1;
	}

	void LuaRegisterDateFunctions(lua_State *L)
	{
		lua_register(L, "MonthToString", LuaMonthToString);
		lua_register(L, "MonthToLocalizedString", LuaMonthToLocalizedString);
		lua_register(L, "MonthOfYear", LuaMonthOfYear);
		lua_register(L, "DayOfMonth", LuaDayOfMonth);
		lua_register(L, "Hour", LuaHour);
		lua_register(L, "Minute", LuaMinute);
		lua_register(L, "Second", LuaSecond);
		lua_register(L, "Year", LuaYear);
		lua_register(L, "Weekday", LuaWeekday);
		lua_register(L, "DayOfYear", LuaDayOfYear);
	}
}
REGISTER_WITH_LUA_FUNCTION(LuaRegisterDateFunctions);
