#include "RageTimer.h"

#include "LuaManager.h"
#include "lua.h"

#include <cmath>
#include <ctime>

namespace
{
	bool g_bClockChosen = false;
	clockid_t g_Clock = CLOCK_REALTIME;
	bool g_bCoarseClock = false;
	ClockFallbackCorrection g_Fallback;

	// The first call happens while static data is set up, before any thread.
	void ChooseClock()
	{
		if (g_bClockChosen)
			return;
		g_bClockChosen = true;
		timespec ts;
		if (clock_gettime(CLOCK_MONOTONIC, &ts) == 0)
			g_Clock = CLOCK_MONOTONIC;
		// Ticks of 10 ms or less; coarser would blur whole milliseconds.
		g_bCoarseClock = g_Clock == CLOCK_MONOTONIC && clock_getres(CLOCK_MONOTONIC_COARSE, &ts) == 0 &&
			ts.tv_sec == 0 && ts.tv_nsec <= 10000000;
	}

	// Seconds from (s2, us2) to (s1, us1), borrowing a second when needed.
	float Difference(uint64_t s1, uint64_t us1, uint64_t s2, uint64_t us2)
	{
		int64_t whole = int64_t(s1) - int64_t(s2);
		int64_t micro = int64_t(us1) - int64_t(us2);
		if (micro < 0)
		{
			micro += 1000000;
			whole -= 1;
		}
		return float(double(whole) + double(micro) / 1000000.0);
	}

	// The time base, read while static data is set up; also safe to ask from
	// another file's static initialiser.
	int64_t StartTime()
	{
		static const int64_t start = GetMonotonicMicroseconds();
		return start;
	}
	[[maybe_unused]] const int64_t g_iStartTime = StartTime();
}

const RageTimer ZeroTimer(0, 0);

int64_t ClockFallbackCorrection::Correct(int64_t rawMicroseconds)
{
	std::lock_guard<std::mutex> lock(m_Lock);
	if (rawMicroseconds < m_iLastReading)
		m_iOffset += m_iLastReading - rawMicroseconds;
	m_iLastReading = rawMicroseconds;
	return rawMicroseconds + m_iOffset;
}

int64_t GetMonotonicMicroseconds()
{
	ChooseClock();
	timespec ts;
	clock_gettime(g_Clock, &ts);
	const int64_t us = int64_t(ts.tv_sec) * 1000000 + int64_t(ts.tv_nsec) / 1000;
	if (g_Clock == CLOCK_MONOTONIC)
		return us;
	return g_Fallback.Correct(us);
}

int64_t GetCoarseMonotonicMicroseconds()
{
	ChooseClock();
	if (!g_bCoarseClock)
		return GetMonotonicMicroseconds();
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
	return int64_t(ts.tv_sec) * 1000000 + int64_t(ts.tv_nsec) / 1000;
}

int GetTimeBaseClock()
{
	ChooseClock();
	return g_Clock;
}

uint64_t GetMicrosecondsSinceStart()
{
	return uint64_t(GetMonotonicMicroseconds() - StartTime());
}

double GetTimeSinceStart()
{
	return double(GetMicrosecondsSinceStart()) / 1000000.0;
}

uint32_t GetWholeSecondsSinceStart()
{
	return uint32_t(GetMicrosecondsSinceStart() / 1000000);
}

void RageTimer::Reset()
{
	const uint64_t now = uint64_t(GetMonotonicMicroseconds());
	m_secs = now / 1000000;
	m_us = now % 1000000;
}

float RageTimer::SecondsAgo() const
{
	RageTimer now;
	now.Reset();
	return Difference(now.m_secs, now.m_us, m_secs, m_us);
}

float RageTimer::TakeElapsed()
{
	RageTimer now;
	now.Reset();
	const float elapsed = Difference(now.m_secs, now.m_us, m_secs, m_us);
	*this = now;
	return elapsed;
}

RageTimer RageTimer::Halfway() const
{
	return Plus(SecondsAgo() * 0.5f);
}

RageTimer RageTimer::Plus(float seconds) const
{
	// Magnitudes of 2^23 and more are already whole in single precision.
	const float whole = std::fabs(seconds) >= 8388608.0f ? seconds : std::floor(seconds);
	const float fraction = seconds - whole;

	RageTimer result;
	result.m_secs = m_secs + uint64_t(int64_t(whole));
	result.m_us = m_us + uint64_t(fraction * 1000000.0f);
	if (result.m_us > 999999)
	{
		result.m_us -= 1000000;
		result.m_secs += 1;
	}
	return result;
}

float RageTimer::Minus(const RageTimer &other) const
{
	return Difference(m_secs, m_us, other.m_secs, other.m_us);
}

bool RageTimer::IsBefore(const RageTimer &other) const
{
	if (m_secs != other.m_secs)
		return m_secs < other.m_secs;
	return m_us < other.m_us;
}

namespace
{
	int LuaGetTimeSinceStart(lua_State *L)
	{
		lua_pushnumber(L, GetTimeSinceStart());
		return 1;
	}

	void LuaRegisterTimerGlobals(lua_State *L)
	{
		lua_pushcfunction(L, LuaGetTimeSinceStart);
		lua_setglobal(L, "GetTimeSinceStart");
	}
}

REGISTER_WITH_LUA_FUNCTION(LuaRegisterTimerGlobals);
