#pragma once
// The frame-timing record: while on, keeps one record per drawn frame and
// one per gameplay timing event in memory; a flush writes them to
// "/Logs/frames-<stamp>.csv" and "/Logs/timing-<stamp>.csv", logs summary
// lines and empties the lists. Times marked _us are microseconds of the
// monotonic clock (TimerToMicroseconds); music times are song seconds.

#include <cstdint>
#include <string>

#include "GameConstantsAndTypes.h"

class RageTimer;

int64_t TimerToMicroseconds(const RageTimer &t);

struct FrameTimingRecord
{
	int64_t updateStart_us = 0;
	int64_t drawStart_us = 0;
	int64_t drawEnd_us = 0;
	int64_t frameEnd_us = 0;
	int64_t previousFrameEnd_us = 0; // 0 when there was none
	int32_t drawCalls = 0;
	int32_t vertices = 0;
	int32_t textureUploads = 0;
	float uploadMs = 0;
	int32_t depthClears = 0;
	int32_t depthClearsSkipped = 0;
	int32_t depthLayers = 0;
	int32_t fileOpens = 0;
	int32_t folderReads = 0;
	int32_t imageDecodes = 0;
	int32_t refreshHz = 0;
	int64_t position_us = 0;  // 0 when no song-position update
	int64_t predicted_us = 0; // 0 when no prediction
	float leadMs = 0;
	int64_t shown_us = 0; // 0 until SetFrameShown
	int64_t presentNumber = 0;
};

enum TimingEventKind
{
	TimingEvent_Position,
	TimingEvent_Step,
	TimingEvent_Miss,
	TimingEvent_Tick
};

// What the player's judge hands over for one step.
struct TimingStep
{
	int32_t player = 0;
	int32_t column = 0;
	int32_t row = -1; // -1: judged against no note
	int32_t searchRow = 0;
	bool rowGiven = false;
	bool held = false;
	bool release = false;
	int64_t input_us = 0;
	int64_t judged_us = 0;
	int64_t update_us = 0;
	float musicAtUpdate = 0;
	float stepMusic = 0;
	float noteSeconds = 0;
	float offset = 0; // positive when early
	TapNoteScore tns = TNS_None;
};

// What the haptic assist hands over for one tick.
struct TimingTick
{
	int32_t player = 0;
	bool controller = false;
	int32_t row = 0;
	int32_t notes = 1;
	int64_t asked_us = 0;
	int64_t update_us = 0;
	float musicAtUpdate = 0;
	float askedMusic = 0;
	float noteSeconds = 0;
	float rate = 1;
};

struct TimingEvent
{
	TimingEventKind kind = TimingEvent_Position;
	int64_t time_us = 0;
	float positionMusic = 0;
	TimingStep step;
	TimingTick tick;
};

namespace TimingRecord
{
	constexpr size_t MAX_RECORDS = 500000;

	bool IsOn();
	void SetForced(bool bForced);
	void AddFrame(const FrameTimingRecord &frame);
	// Fills the shown time of the newest of the last 16 frames with that number.
	void SetFrameShown(int64_t presentNumber, int64_t shown_us);
	void AddPosition(int64_t time_us, float musicSeconds);
	void AddStep(const TimingStep &step);
	void AddMiss(int32_t player, int32_t column, int32_t row, int64_t time_us, float noteSeconds, float musicAtUpdate);
	void AddTick(const TimingTick &tick);
	void AddIntended(int32_t column, int64_t press_us, int32_t row, float offsetSeconds);
	// Writes, logs and empties everything.
	void Flush(const std::string &sLabel);

	// For tests: the records held now.
	size_t GetFrameCount();
	size_t GetEventCount();
	const FrameTimingRecord *GetFrame(size_t i);
}
