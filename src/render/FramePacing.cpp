#include "FramePacing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "Preference.h"
#include "RageDisplay.h"
#include "RageTimer.h"
#include "TimingRecord.h"

static Preference<bool> g_bPresentLead("PresentLead", true);

namespace
{
	// Queries in a row that must keep pace before vertical sync is trusted again.
	constexpr int32_t FULL_VSYNC_RUN = 120;

	std::function<int64_t()> g_Clock;
	PresentTimingSource *g_pSource = nullptr;

	// Loader threads compare against it while the frame loop sets it.
	std::atomic<std::thread::id> g_FrameThread{std::thread::id()};

	int64_t g_iFrameStart = 0;
	int64_t g_iDrawStart = 0;
	int64_t g_iDrawEnd = 0;
	int64_t g_iPreviousFrameEnd = 0;

	std::atomic<int32_t> g_iFileOpens{0};
	std::atomic<int32_t> g_iFolderReads{0};
	std::atomic<int32_t> g_iImageDecodes{0};

	bool g_bMeasureThisFrame = false;
	int64_t g_iPositionTime = 0;
	double g_fSmoothedPositionToPresent = 0;
	bool g_bHaveTiming = false;
	bool g_bUseLead = false;
	int32_t g_iVsyncRun = FULL_VSYNC_RUN;
	PresentTiming g_Previous;
	int64_t g_iPredictedShown = 0;
	float g_fLeadMs = 0;
	FrameStats g_LastFrame;

	int64_t Now()
	{
		if (g_Clock)
			return g_Clock();
		RageTimer now;
		now.Reset();
		return TimerToMicroseconds(now);
	}

	bool OnFrameThread()
	{
		const std::thread::id frame = g_FrameThread.load(std::memory_order_relaxed);
		return frame != std::thread::id() && frame == std::this_thread::get_id();
	}

	ActualVideoModeParams CurrentMode()
	{
		return DISPLAY != nullptr ? DISPLAY->GetActualVideoModeParams() : ActualVideoModeParams();
	}

	// Whether presents have kept pace with refreshes long enough to trust the
	// counters, from this query's record against the previous one.
	void DecideUseLead(const PresentTiming &rec, bool bVsync)
	{
		const PresentTiming &prev = g_Previous;
		if (rec.completedPresents < prev.completedPresents)
		{
			// A new window: its counters started again.
			g_iVsyncRun = FULL_VSYNC_RUN;
			g_bUseLead = bVsync;
			return;
		}
		if (rec.lastPresentTime_us != 0 && prev.lastPresentTime_us != 0 &&
			rec.completedPresents > prev.completedPresents)
		{
			const int64_t iPresents = rec.completedPresents - prev.completedPresents;
			const int64_t iRefreshes = rec.lastPresentCounter - prev.lastPresentCounter;
			if (iRefreshes < iPresents)
			{
				// Presents did not wait for the blank.
				g_iVsyncRun = 0;
				g_bUseLead = false;
				return;
			}
			g_iVsyncRun = std::min(g_iVsyncRun + 1, FULL_VSYNC_RUN);
		}
		g_bUseLead = bVsync && g_iVsyncRun == FULL_VSYNC_RUN;
	}

	void Measure()
	{
		PresentTiming rec;
		g_bHaveTiming = GetPresentTiming(rec);
		if (!g_bHaveTiming)
		{
			g_bUseLead = false;
			return;
		}

		const ActualVideoModeParams mode = CurrentMode();
		DecideUseLead(rec, mode.vsync);

		if (rec.lastPresentTime_us != 0 && rec.completedPresents != g_Previous.completedPresents)
			TimingRecord::SetFrameShown(rec.completedPresents, rec.lastPresentTime_us);

		if (rec.refreshPeriod_us == 0 && mode.rate > 0)
			rec.refreshPeriod_us = 1000000 / mode.rate;
		g_Previous = rec;
	}

	// The lead in seconds; also sets the predicted shown time and the lead in ms.
	float Predict()
	{
		const int64_t p = g_Previous.refreshPeriod_us;
		const int64_t V = g_Previous.vblankTime_us;
		g_iPredictedShown = 0;
		g_fLeadMs = 0;
		if (!g_bHaveTiming || !g_bUseLead || p <= 0 || V == 0)
			return 0;

		// The first refresh at or after the picture is expected to be handed over.
		const int64_t iHandOver = Now() + static_cast<int64_t>(g_fSmoothedPositionToPresent);
		const double k = std::ceil(static_cast<double>(iHandOver - V) / static_cast<double>(p));
		const int64_t iNaive = V + static_cast<int64_t>(k) * p;

		g_iPredictedShown = iNaive;
		const int64_t L = g_Previous.lastPresentTime_us;
		if (L != 0)
		{
			// Presents queued but not yet shown go first.
			const int64_t iPending = std::max<int64_t>(g_Previous.presentCount - g_Previous.completedPresents, 0);
			const int64_t iQueued = L + p * (iPending + 1);
			if (iQueued > g_iPredictedShown)
				g_iPredictedShown = iQueued;
		}

		if (g_iPredictedShown == 0 || !g_bPresentLead.Get())
			return 0;
		const int64_t iExtra = std::clamp<int64_t>(g_iPredictedShown - iNaive, 0, 3 * p);
		g_fLeadMs = static_cast<float>(iExtra / 1000.0);
		return static_cast<float>(iExtra / 1000000.0);
	}

	void RecordFrame(const RendererFrameCounters &c, int64_t iNow)
	{
		FrameTimingRecord fr;
		fr.updateStart_us = g_iFrameStart;
		fr.drawStart_us = g_iDrawStart;
		fr.drawEnd_us = g_iDrawEnd;
		fr.frameEnd_us = iNow;
		fr.previousFrameEnd_us = g_iPreviousFrameEnd;
		fr.drawCalls = c.drawCalls;
		fr.vertices = c.vertices;
		fr.textureUploads = c.textureUploads;
		fr.uploadMs = c.uploadMs;
		fr.depthClears = c.depthClears;
		fr.depthClearsSkipped = c.depthClearsSkipped;
		fr.depthLayers = c.depthLayers;
		fr.fileOpens = g_iFileOpens.load();
		fr.folderReads = g_iFolderReads.load();
		fr.imageDecodes = g_iImageDecodes.load();
		fr.refreshHz = CurrentMode().rate;
		fr.position_us = g_iPositionTime;
		fr.predicted_us = g_iPredictedShown;
		fr.leadMs = g_fLeadMs;
		fr.shown_us = 0;
		fr.presentNumber = GetPresentCount();
		TimingRecord::AddFrame(fr);
	}
}

int64_t GetPresentCount()
{
	return g_pSource != nullptr ? g_pSource->GetPresentCount() : 0;
}

bool GetPresentTiming(PresentTiming &out)
{
	return g_pSource != nullptr && g_pSource->GetPresentTiming(out);
}

void FramePacing::BeginFrame()
{
	g_FrameThread.store(std::this_thread::get_id());
	g_iFrameStart = Now();
}

void FramePacing::MeasureThisFrame()
{
	g_bMeasureThisFrame = true;
}

float FramePacing::GetPresentLead(int64_t position_us)
{
	g_iPositionTime = position_us;
	if (g_bMeasureThisFrame && (g_bPresentLead.Get() || TimingRecord::IsOn()))
		Measure();
	else
		g_bHaveTiming = false;
	return Predict();
}

void FramePacing::CountFileOpen()
{
	if (OnFrameThread())
		++g_iFileOpens;
}

void FramePacing::CountFolderRead()
{
	if (OnFrameThread())
		++g_iFolderReads;
}

void FramePacing::CountImageDecode()
{
	if (OnFrameThread())
		++g_iImageDecodes;
}

void FramePacing::MarkDrawStart()
{
	g_iDrawStart = Now();
}

void FramePacing::MarkDrawEnd()
{
	g_iDrawEnd = Now();
	if (g_iPositionTime == 0 || g_iPositionTime >= g_iDrawEnd)
		return;
	const double fSample = static_cast<double>(g_iDrawEnd - g_iPositionTime);
	if (g_fSmoothedPositionToPresent == 0)
		g_fSmoothedPositionToPresent = fSample;
	else
		g_fSmoothedPositionToPresent += (fSample - g_fSmoothedPositionToPresent) * 0.05;
}

void FramePacing::EndFrame(const RendererFrameCounters &c)
{
	const int64_t iNow = Now();
	if (g_iFrameStart != 0 && g_iFrameStart <= g_iDrawStart && g_iDrawStart <= g_iDrawEnd)
	{
		FrameStats &s = g_LastFrame;
		s.updateMs = static_cast<float>((g_iDrawStart - g_iFrameStart) / 1000.0);
		s.drawMs = static_cast<float>((g_iDrawEnd - g_iDrawStart) / 1000.0);
		s.swapMs = static_cast<float>((iNow - g_iDrawEnd) / 1000.0);
		s.drawCalls = c.drawCalls;
		s.vertices = c.vertices;
		s.textureUploads = c.textureUploads;
		s.uploadMs = c.uploadMs;
		s.depthClears = c.depthClears;
		s.depthClearsSkipped = c.depthClearsSkipped;
		s.depthLayers = c.depthLayers;
		s.fileOpens = g_iFileOpens.load();
		s.folderReads = g_iFolderReads.load();
		s.imageDecodes = g_iImageDecodes.load();

		if (g_bMeasureThisFrame && TimingRecord::IsOn())
			RecordFrame(c, iNow);

		g_iFileOpens = 0;
		g_iFolderReads = 0;
		g_iImageDecodes = 0;
	}
	g_bMeasureThisFrame = false;
	g_iPositionTime = 0;
	g_iPreviousFrameEnd = iNow;
}

const FrameStats &FramePacing::GetLastFrameStats()
{
	return g_LastFrame;
}

void FramePacing::SetPresentTimingSource(PresentTimingSource *pSource)
{
	g_pSource = pSource;
}

void FramePacing::SetClock(std::function<int64_t()> clock)
{
	g_Clock = std::move(clock);
}

void FramePacing::ResetState()
{
	g_FrameThread.store(std::thread::id());
	g_iFrameStart = g_iDrawStart = g_iDrawEnd = g_iPreviousFrameEnd = 0;
	g_iFileOpens = g_iFolderReads = g_iImageDecodes = 0;
	g_bMeasureThisFrame = false;
	g_iPositionTime = 0;
	g_fSmoothedPositionToPresent = 0;
	g_bHaveTiming = false;
	g_bUseLead = false;
	g_iVsyncRun = FULL_VSYNC_RUN;
	g_Previous = PresentTiming();
	g_iPredictedShown = 0;
	g_fLeadMs = 0;
	g_LastFrame = FrameStats();
}
