#pragma once
// The one monotonic clock of the program and the point-in-time value built on it.

#include <cstdint>
#include <mutex>

// Microseconds of the chosen clock (CLOCK_MONOTONIC, or CLOCK_REALTIME corrected
// so that it never runs backwards). Safe from every thread.
int64_t GetMonotonicMicroseconds();
// The same clock as of its last tick (a few milliseconds old at most), at a
// fraction of the cost of a precise reading: for timings that need whole
// milliseconds. The precise reading where the system has no coarse clock.
int64_t GetCoarseMonotonicMicroseconds();
// The clock behind GetMonotonicMicroseconds (CLOCK_MONOTONIC or CLOCK_REALTIME);
// condition variables use it so that their deadlines share its scale.
int GetTimeBaseClock();
// Time since the program's static data was set up.
uint64_t GetMicrosecondsSinceStart();
double GetTimeSinceStart();
uint32_t GetWholeSecondsSinceStart();

// Keeps CLOCK_REALTIME readings from running backwards: a reading below the last
// one adds the jump to an offset, so the result resumes where it was.
class ClockFallbackCorrection
{
public:
	int64_t Correct(int64_t rawMicroseconds);

private:
	std::mutex m_Lock;
	int64_t m_iLastReading = 0;
	int64_t m_iOffset = 0;
};

// A point in time on the GetMonotonicMicroseconds scale. A default-constructed
// timer holds zero (see ZeroTimer); Reset sets it to now.
class RageTimer
{
public:
	RageTimer() = default;
	RageTimer(uint64_t seconds, uint64_t microseconds) : m_secs(seconds), m_us(microseconds) {}

	void Reset();
	float SecondsAgo() const;
	// Seconds since the timer, moving the timer to now (frame deltas).
	float TakeElapsed();
	// The point halfway between the timer and now.
	RageTimer Halfway() const;
	RageTimer Plus(float seconds) const;
	// Seconds from `other` to this timer.
	float Minus(const RageTimer &other) const;
	bool IsBefore(const RageTimer &other) const;
	bool IsZero() const { return m_secs == 0 && m_us == 0; }

	uint64_t m_secs = 0;
	uint64_t m_us = 0; // 0 to 999999
};

// Both fields 0: no time stamp given, or no time-out.
extern const RageTimer ZeroTimer;
