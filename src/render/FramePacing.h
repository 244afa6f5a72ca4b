#pragma once
// Frame pacing: marks of each frame's update, draw and present, the
// per-frame counters of work done on the frame thread, and the present lead
// that gameplay adds to the song position it draws at.
//
// Times are microseconds of the program's monotonic timer
// (TimerToMicroseconds of a RageTimer set to now).

#include <cstdint>
#include <functional>

// What the renderer did during one frame, handed over after its present.
struct RendererFrameCounters
{
	int drawCalls = 0;
	int vertices = 0;
	int textureUploads = 0;
	float uploadMs = 0;
	int depthClears = 0;
	int depthClearsSkipped = 0;
	int depthLayers = 0;
};

// One reading of the display's refresh and swap counters.
struct PresentTiming
{
	int64_t vblankTime_us = 0;    // the last vertical blank, program timer
	int64_t vblankCounter = 0;    // the refresh counter at that blank
	int64_t refreshPeriod_us = 0; // 0 until measured
	int64_t presentCount = 0;     // GetPresentCount at the query
	int64_t completedPresents = 0;
	int64_t lastPresentTime_us = 0; // 0 until a completed swap was seen
	int64_t lastPresentCounter = 0; // refresh counter at that swap; 0 likewise
};

// Statistics of one finished frame.
struct FrameStats
{
	float updateMs = 0;
	float drawMs = 0;
	float swapMs = 0;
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
};

// The window's present counter and present-timing query. The X11 window
// installs one (PresentTimingGLX); tests install scripted ones.
class PresentTimingSource
{
public:
	virtual ~PresentTimingSource() = default;
	// Buffer swaps since the game window was last created.
	virtual int64_t GetPresentCount() = 0;
	// Fills the record from the display; false when the display can't tell.
	virtual bool GetPresentTiming(PresentTiming &out) = 0;
};

// The installed source's answers; 0 and false while none is installed.
int64_t GetPresentCount();
bool GetPresentTiming(PresentTiming &out);

namespace FramePacing
{
	// The frame loop, at the start of each frame, before the updates.
	void BeginFrame();

	// Gameplay wants the lead and the frame record in this frame.
	void MeasureThisFrame();
	// The song-position update, with the time its position belongs to: how much
	// later than the next refresh the coming picture will be shown, in seconds;
	// 0 when there is no trustworthy answer.
	float GetPresentLead(int64_t position_us);

	// One file opened by a folder driver. Counted only on the frame thread.
	void CountFileOpen();
	// One folder read from disk by a folder driver's name cache.
	void CountFolderRead();
	// One picture decoded.
	void CountImageDecode();

	// Drawing of the frame begins.
	void MarkDrawStart();
	// Drawing ended; the present follows.
	void MarkDrawEnd();
	// Right after the present, with the renderer's counters of the frame.
	void EndFrame(const RendererFrameCounters &counters);

	// Statistics of the last frame whose update, draw and present were in order.
	const FrameStats &GetLastFrameStats();

	// Null uninstalls; the source is not owned.
	void SetPresentTimingSource(PresentTimingSource *pSource);

	// For tests: a clock in place of the program timer (null restores it), and
	// a return to the state at start.
	void SetClock(std::function<int64_t()> clock);
	void ResetState();
}
