#include "RenderTestSupport.h"

#include <deque>
#include <thread>

#include "FramePacing.h"
#include "Preference.h"
#include "PresentTimingGLX.h"
#include "TimingRecord.h"

namespace
{
	// Answers each query with the next scripted record; false once they run out.
	class ScriptedPresentTiming : public PresentTimingSource
	{
	public:
		std::deque<PresentTiming> records;
		int64_t presentCount = 0;
		int queries = 0;

		int64_t GetPresentCount() override { return presentCount; }
		bool GetPresentTiming(PresentTiming &out) override
		{
			++queries;
			if (records.empty())
				return false;
			out = records.front();
			records.pop_front();
			return true;
		}
	};

	class ModeDisplay : public RageDisplay_Null
	{
	public:
		ActualVideoModeParams mode;
		ActualVideoModeParams GetActualVideoModeParams() const override { return mode; }
	};

	void SetPref(const char *name, const char *value)
	{
		IPreference *p = IPreference::FindByName(name);
		ASSERT_NE(p, nullptr) << name;
		p->FromString(value);
	}

	// A display 1,000,000 µs into the run at its last blank and its last shown
	// present, with `pending` presents queued behind `completed` ones.
	PresentTiming Queued(int64_t pending, int64_t completed = 10, int64_t lastCounter = 100)
	{
		PresentTiming t;
		t.vblankTime_us = 1000000;
		t.vblankCounter = lastCounter;
		t.completedPresents = completed;
		t.presentCount = completed + pending;
		t.lastPresentTime_us = 1000000;
		t.lastPresentCounter = lastCounter;
		return t;
	}
}

class FramePacingTest : public RenderTest
{
protected:
	void SetUp() override
	{
		RenderTest::SetUp();
		FramePacing::ResetState();
		FramePacing::SetClock([this] { return m_iNow; });
		FramePacing::SetPresentTimingSource(&m_Source);
		m_Display.mode.vsync = true;
		m_Display.mode.rate = 60;
		DISPLAY = &m_Display;
		SetPref("PresentLead", "1");
		TimingRecord::SetForced(false);
	}
	void TearDown() override
	{
		TimingRecord::SetForced(true);
		TimingRecord::Flush("cleanup");
		TimingRecord::SetForced(false);
		SetPref("PresentLead", "1");
		DISPLAY = nullptr;
		FramePacing::SetPresentTimingSource(nullptr);
		FramePacing::SetClock(nullptr);
		FramePacing::ResetState();
		RenderTest::TearDown();
	}

	// A frame up to its song-position update, measured, answering `rec`.
	float MeasuredQuery(const PresentTiming &rec, int64_t position_us = 0)
	{
		FramePacing::BeginFrame();
		FramePacing::MeasureThisFrame();
		m_Source.records.push_back(rec);
		return FramePacing::GetPresentLead(position_us);
	}

	// Draw and present, each step taking `step_us`.
	void FinishFrame(int64_t step_us = 1000, const RendererFrameCounters &c = RendererFrameCounters())
	{
		m_iNow += step_us;
		FramePacing::MarkDrawStart();
		m_iNow += step_us;
		FramePacing::MarkDrawEnd();
		m_iNow += step_us;
		FramePacing::EndFrame(c);
	}

	ScriptedPresentTiming m_Source;
	ModeDisplay m_Display;
};

TEST_F(FramePacingTest, LeadIsHowLongQueuedPresentsHoldThePictureBack)
{
	struct Case
	{
		int64_t pending;
		int64_t lead_us; // 0 when the refresh after hand-over shows it
		int64_t predicted_us;
	};
	// p = 16,666 µs from the rate; naive = 1,016,666; queued = L + p × (pending + 1);
	// the lead is at most 3 × p.
	const Case cases[] = {{2, 33332, 1049998}, {5, 49998, 1099996}, {0, 0, 1016666}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pending);
		FramePacing::ResetState();
		TimingRecord::SetForced(true);
		m_iNow = 1010000;
		const float fLead = MeasuredQuery(Queued(c.pending), 1005000);
		EXPECT_FLOAT_EQ(fLead, c.lead_us / 1000000.0f);

		m_Source.presentCount = 11;
		FinishFrame();
		const FrameTimingRecord *fr = TimingRecord::GetFrame(TimingRecord::GetFrameCount() - 1);
		ASSERT_NE(fr, nullptr);
		EXPECT_FLOAT_EQ(fr->leadMs, c.lead_us / 1000.0f);
		EXPECT_EQ(fr->predicted_us, c.predicted_us);
		EXPECT_EQ(fr->position_us, 1005000);
		EXPECT_EQ(fr->refreshHz, 60);
		EXPECT_EQ(fr->presentNumber, 11);
	}
}

TEST_F(FramePacingTest, NoDisplayQueryUnlessMeasuredWithLeadOrRecorderOn)
{
	// Not marked by gameplay.
	FramePacing::BeginFrame();
	m_Source.records.push_back(Queued(2));
	EXPECT_EQ(FramePacing::GetPresentLead(1), 0.0f);
	EXPECT_EQ(m_Source.queries, 0);

	// Marked, but the lead and the recorder are off.
	SetPref("PresentLead", "0");
	m_iNow = 1010000;
	EXPECT_EQ(MeasuredQuery(Queued(2)), 0.0f);
	EXPECT_EQ(m_Source.queries, 0);

	// The recorder alone queries and predicts, but hands gameplay no lead.
	m_Source.records.clear();
	TimingRecord::SetForced(true);
	EXPECT_EQ(MeasuredQuery(Queued(2)), 0.0f);
	EXPECT_EQ(m_Source.queries, 1);
	FinishFrame();
	const FrameTimingRecord *fr = TimingRecord::GetFrame(0);
	ASSERT_NE(fr, nullptr);
	EXPECT_EQ(fr->predicted_us, 1049998);
	EXPECT_EQ(fr->leadMs, 0.0f);
}

TEST_F(FramePacingTest, NoLeadWithoutTimingVsyncOrPeriod)
{
	m_iNow = 1010000;

	// The display can't tell.
	FramePacing::BeginFrame();
	FramePacing::MeasureThisFrame();
	EXPECT_EQ(FramePacing::GetPresentLead(0), 0.0f);
	EXPECT_EQ(m_Source.queries, 1);
	FinishFrame();

	// Vertical sync off.
	m_Display.mode.vsync = false;
	EXPECT_EQ(MeasuredQuery(Queued(2, 10, 100)), 0.0f);
	FinishFrame();

	// Sync on, but no measured period and no rate to take it from.
	m_Display.mode.vsync = true;
	m_Display.mode.rate = 0;
	EXPECT_EQ(MeasuredQuery(Queued(2, 20, 200)), 0.0f);
	FinishFrame();

	// A measured period serves when the rate is unknown.
	m_iNow = 1010000;
	PresentTiming measured = Queued(2, 30, 300);
	measured.refreshPeriod_us = 16666;
	EXPECT_FLOAT_EQ(MeasuredQuery(measured), 0.033332f);
}

TEST_F(FramePacingTest, MorePresentsThanRefreshesDistrustVsyncFor120Queries)
{
	m_iNow = 1010000;
	int64_t completed = 10, counter = 100;
	auto query = [&](int64_t presents, int64_t refreshes) {
		completed += presents;
		counter += refreshes;
		const float f = MeasuredQuery(Queued(2, completed, counter));
		FinishFrame(0);
		return f;
	};

	EXPECT_GT(query(0, 0), 0.0f) << "trusted from the first query";
	EXPECT_EQ(query(3, 2), 0.0f) << "3 presents over 2 refreshes";
	for (int i = 1; i < 120; ++i)
		ASSERT_EQ(query(1, 1), 0.0f) << "good query " << i;
	// Queries without new presents neither count nor break the run.
	EXPECT_EQ(query(0, 5), 0.0f);
	EXPECT_GT(query(1, 2), 0.0f) << "the 120th good query";

	EXPECT_EQ(query(2, 1), 0.0f);
	// A new window's counters start again: trusted at once.
	completed = 0;
	EXPECT_GT(query(1, 1), 0.0f);
}

TEST_F(FramePacingTest, HandOverTimeFollowsTheSmoothedPositionToPresentTime)
{
	TimingRecord::SetForced(true);
	// V = now, p = 100 µs: the prediction is V + the smoothed time rounded up.
	auto predictedAfterFrame = [&](int64_t position_us, int64_t drawEnd_us) {
		PresentTiming rec;
		rec.vblankTime_us = m_iNow;
		rec.refreshPeriod_us = 100;
		rec.completedPresents = 1;
		const int64_t V = m_iNow;
		MeasuredQuery(rec, position_us);
		FramePacing::MarkDrawStart();
		m_iNow = drawEnd_us;
		FramePacing::MarkDrawEnd();
		FramePacing::EndFrame(RendererFrameCounters());
		const FrameTimingRecord *fr = TimingRecord::GetFrame(TimingRecord::GetFrameCount() - 1);
		return fr->predicted_us - V;
	};

	m_iNow = 1000000;
	// Each call shows what the frames before it smoothed.
	EXPECT_EQ(predictedAfterFrame(1000000, 1020000), 0) << "nothing smoothed yet";
	// The first sample, 20,000, is taken whole.
	EXPECT_EQ(predictedAfterFrame(m_iNow, m_iNow + 40000), 20000);
	// Then 5 % of each difference: 20,000 + (40,000 − 20,000) × 0.05.
	EXPECT_EQ(predictedAfterFrame(m_iNow, m_iNow + 5000), 21000);
	// 21,000 + (5,000 − 21,000) × 0.05; position times at or after draw end
	// are no samples.
	EXPECT_EQ(predictedAfterFrame(m_iNow + 10000, m_iNow + 5000), 20200);
	EXPECT_EQ(predictedAfterFrame(m_iNow, m_iNow), 20200);
	EXPECT_EQ(predictedAfterFrame(m_iNow, m_iNow), 20200);
}

TEST_F(FramePacingTest, ShownTimeReachesTheFrameOfThatPresent)
{
	TimingRecord::SetForced(true);
	m_iNow = 1010000;
	m_Source.presentCount = 11;
	MeasuredQuery(Queued(1, 10));
	FinishFrame();

	PresentTiming shown = Queued(0, 11);
	shown.lastPresentTime_us = 1033332;
	MeasuredQuery(shown);
	ASSERT_EQ(TimingRecord::GetFrameCount(), 1u);
	EXPECT_EQ(TimingRecord::GetFrame(0)->shown_us, 1033332);
}

TEST_F(FramePacingTest, EndFrameKeepsTheFrameTimesAndCounters)
{
	m_iNow = 5000000;
	FramePacing::BeginFrame();
	FramePacing::CountFileOpen();
	FramePacing::CountFolderRead();
	FramePacing::CountFolderRead();
	FramePacing::CountImageDecode();
	m_iNow += 4000;
	FramePacing::MarkDrawStart();
	m_iNow += 6000;
	FramePacing::MarkDrawEnd();
	m_iNow += 2500;
	RendererFrameCounters c;
	c.drawCalls = 7;
	c.vertices = 400;
	c.textureUploads = 2;
	c.uploadMs = 1.5f;
	c.depthClears = 1;
	c.depthClearsSkipped = 3;
	c.depthLayers = 4;
	FramePacing::EndFrame(c);

	const FrameStats &s = FramePacing::GetLastFrameStats();
	EXPECT_FLOAT_EQ(s.updateMs, 4);
	EXPECT_FLOAT_EQ(s.drawMs, 6);
	EXPECT_FLOAT_EQ(s.swapMs, 2.5f);
	EXPECT_EQ(s.drawCalls, 7);
	EXPECT_EQ(s.vertices, 400);
	EXPECT_EQ(s.textureUploads, 2);
	EXPECT_FLOAT_EQ(s.uploadMs, 1.5f);
	EXPECT_EQ(s.depthClears, 1);
	EXPECT_EQ(s.depthClearsSkipped, 3);
	EXPECT_EQ(s.depthLayers, 4);
	EXPECT_EQ(s.fileOpens, 1);
	EXPECT_EQ(s.folderReads, 2);
	EXPECT_EQ(s.imageDecodes, 1);
}

TEST_F(FramePacingTest, FrameWithoutDrawingKeepsStatisticsAndCarriesCounts)
{
	TimingRecord::SetForced(true);
	m_iNow = 1000000;
	FramePacing::BeginFrame();
	FinishFrame(1000);
	const FrameStats before = FramePacing::GetLastFrameStats();

	// Drawing began before this frame did: no draw in the frame.
	m_iNow = 2000000;
	FramePacing::BeginFrame();
	FramePacing::MeasureThisFrame();
	FramePacing::CountFileOpen();
	m_iNow += 3000;
	FramePacing::EndFrame(RendererFrameCounters());
	EXPECT_EQ(FramePacing::GetLastFrameStats().updateMs, before.updateMs);
	EXPECT_EQ(FramePacing::GetLastFrameStats().fileOpens, 0);
	EXPECT_EQ(TimingRecord::GetFrameCount(), 0u);

	// The next drawn frame carries the count; the measure flag was cleared.
	FramePacing::BeginFrame();
	FinishFrame(1000);
	EXPECT_EQ(FramePacing::GetLastFrameStats().fileOpens, 1);
	EXPECT_EQ(TimingRecord::GetFrameCount(), 0u);

	FramePacing::BeginFrame();
	FramePacing::MeasureThisFrame();
	const int64_t iPreviousEnd = m_iNow;
	FinishFrame(1000);
	ASSERT_EQ(TimingRecord::GetFrameCount(), 1u);
	const FrameTimingRecord *fr = TimingRecord::GetFrame(0);
	EXPECT_EQ(fr->previousFrameEnd_us, iPreviousEnd);
	EXPECT_EQ(fr->updateStart_us, iPreviousEnd);
	EXPECT_EQ(fr->frameEnd_us, iPreviousEnd + 3000);
	EXPECT_EQ(fr->fileOpens, 0);
}

TEST_F(FramePacingTest, OnlyTheFrameThreadsWorkIsCounted)
{
	auto countElsewhere = [] {
		std::thread t([] {
			FramePacing::CountFileOpen();
			FramePacing::CountFolderRead();
			FramePacing::CountImageDecode();
		});
		t.join();
	};

	// No frame thread yet: nothing counts.
	FramePacing::CountFileOpen();
	m_iNow = 1000000;
	FramePacing::BeginFrame();
	countElsewhere();
	FramePacing::CountFileOpen();
	FinishFrame();
	const FrameStats &s = FramePacing::GetLastFrameStats();
	EXPECT_EQ(s.fileOpens, 1);
	EXPECT_EQ(s.folderReads, 0);
	EXPECT_EQ(s.imageDecodes, 0);
}

// ---------------------------------------------------------------- OML readings

TEST(PresentTimingGLXTest, ReadingsBecomeARecordOnTheProgramTimer)
{
	using namespace PresentTimingGLX;
	struct Case
	{
		const char *name;
		int64_t ust;
		bool ok;
	};
	// Monotonic now 50,000,000; the UST must lie within a second of it.
	const Case cases[] = {
		{"zero UST", 0, false},
		{"another clock", 48999999, false},
		{"a second early", 49000000, true},
		{"a second late", 51000000, true},
		{"too late", 51000001, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		Anchor anchor;
		PresentTiming out;
		EXPECT_EQ(MakePresentTiming({c.ust, 300, 0}, nullptr, 50000000, 50000000, 0, anchor, out), c.ok);
	}

	// The program timer runs 7 µs ahead of the monotonic clock here.
	Anchor anchor;
	PresentTiming out;
	const SyncValues completed{49990000, 299, 41};
	ASSERT_TRUE(MakePresentTiming({49995000, 300, 42}, &completed, 50000000, 50000007, 43, anchor, out));
	EXPECT_EQ(out.vblankTime_us, 49995007);
	EXPECT_EQ(out.vblankCounter, 300);
	EXPECT_EQ(out.presentCount, 43);
	EXPECT_EQ(out.completedPresents, 41);
	EXPECT_EQ(out.lastPresentTime_us, 49990007);
	EXPECT_EQ(out.lastPresentCounter, 299);

	// Without a completed swap there is no last present.
	ASSERT_TRUE(MakePresentTiming({49995000, 300, 42}, nullptr, 50000000, 50000000, 43, anchor, out));
	EXPECT_EQ(out.completedPresents, 42);
	EXPECT_EQ(out.lastPresentTime_us, 0);
	EXPECT_EQ(out.lastPresentCounter, 0);
}

TEST(PresentTimingGLXTest, PeriodIsAveragedFromTheAnchorOverAtLeastASecond)
{
	using namespace PresentTimingGLX;
	Anchor anchor;
	auto period = [&](int64_t ust, int64_t msc) {
		PresentTiming out;
		EXPECT_TRUE(MakePresentTiming({ust, msc, 0}, nullptr, ust, ust, 0, anchor, out));
		return out.refreshPeriod_us;
	};

	EXPECT_EQ(period(10000000, 600), 0) << "sets the anchor";
	EXPECT_EQ(anchor.time_us, 10000000);
	EXPECT_EQ(period(10999999, 660), 0) << "under a second since the anchor";
	EXPECT_EQ(period(11000000, 660), 16666);
	EXPECT_EQ(period(12000000, 690), 22222) << "the anchor does not move";
	EXPECT_EQ(period(13000000, 600), 0) << "no refreshes counted";
	EXPECT_EQ(period(14000000, 10), 0) << "counter below the anchor: anchor moves";
	EXPECT_EQ(anchor.counter, 10);
	EXPECT_EQ(period(15000000, 70), 16666);

	anchor = Anchor(); // what a mode change does
	EXPECT_EQ(period(16000000, 130), 0);
	EXPECT_EQ(anchor.counter, 130);
}
