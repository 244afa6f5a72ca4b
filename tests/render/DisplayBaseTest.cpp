#include "RenderTestSupport.h"

#include "ArchHooks.h"
#include "Preference.h"

namespace
{
	SpriteVertex g_Verts[400];

	// Hooks whose focus a test sets.
	class FocusHooks : public ArchHooks
	{
	public:
		float GetScreenAspectRatio() const override { return 16.0f / 9; }
	};

	void SetPref(const char *name, const char *value)
	{
		IPreference *p = IPreference::FindByName(name);
		ASSERT_NE(p, nullptr) << name;
		p->FromString(value);
	}
}

using DisplayBase = RenderTest;

TEST_F(DisplayBase, DepthLayersReplaceMostClears)
{
	SetPref("DepthLayers", "1");
	RecordingDisplay d;
	d.BeginFrame();
	d.SetZWrite(true);

	auto drawAndRequest = [&] {
		d.DrawQuads(g_Verts, 4);
		d.RequestZClear();
	};

	drawAndRequest();
	EXPECT_EQ(d.zClears, 1);
	EXPECT_EQ(d.GetDepthLayer(), 0);
	EXPECT_FLOAT_EQ(d.LastRange().first, 0.940625f);
	EXPECT_FLOAT_EQ(d.LastRange().second, 1.0f);

	for (int i = 0; i < 15; ++i)
		drawAndRequest();
	EXPECT_EQ(d.zClears, 1);
	EXPECT_EQ(d.GetDepthLayer(), 15);
	EXPECT_FLOAT_EQ(d.LastRange().first, 0.003125f);
	EXPECT_FLOAT_EQ(d.LastRange().second, 0.0625f);

	drawAndRequest();
	EXPECT_EQ(d.zClears, 2);
	EXPECT_EQ(d.GetDepthLayer(), 0);
	EXPECT_FLOAT_EQ(d.LastRange().first, 0.940625f);

	// Nothing drawn into depth since: nothing changes.
	const size_t ranges = d.depthRanges.size();
	d.RequestZClear();
	EXPECT_EQ(d.zClears, 2);
	EXPECT_EQ(d.GetDepthLayer(), 0);
	EXPECT_EQ(d.depthRanges.size(), ranges);
}

TEST_F(DisplayBase, WithoutDepthLayersEveryEffectiveRequestClears)
{
	SetPref("DepthLayers", "0");
	RecordingDisplay d;
	d.SetZBias(0);
	d.SetZWrite(true);
	for (int i = 0; i < 3; ++i)
	{
		d.DrawQuads(g_Verts, 4);
		d.RequestZClear();
	}
	EXPECT_EQ(d.zClears, 3);
	EXPECT_EQ(d.GetDepthLayer(), -1);
	EXPECT_FLOAT_EQ(d.LastRange().first, 0.05f);
	EXPECT_FLOAT_EQ(d.LastRange().second, 1.0f);
	SetPref("DepthLayers", "1");
}

TEST_F(DisplayBase, SetVideoModeFallsBackAndReportsEveryError)
{
	RecordingDisplay d;
	d.failTries = 3;
	d.useSpecs = true;
	bool bNew = false;
	EXPECT_EQ(d.SetVideoMode(VideoModeParams(), bNew), "SetVideoMode failed: e1;e2;e3;No display resolutions");
	ASSERT_EQ(d.tries.size(), 3u);
	EXPECT_EQ(d.tries[1].bpp, 16);
	EXPECT_EQ(d.tries[2].bpp, 32);
}

TEST_F(DisplayBase, SetVideoModeLastTryUsesAChosenDisplaysMode)
{
	const std::set<DisplayMode> modes{{800, 600, 60}, {1024, 768, 75}};
	const DisplayMode current{1920, 1080, 59.94};
	struct Case
	{
		const char *name;
		DisplaySpecs specs;
		std::string requested;
		std::string chosen;
		uint32_t width;
		int rate;
	};
	const std::vector<Case> cases = {
		{"requested with a current mode", {DisplaySpec("a", "A", modes, current, RectI()), DisplaySpec("b", "B", modes, current, RectI())}, "a", "a", 1920, 60},
		{"else the last with one", {DisplaySpec("a", "A", modes, current, RectI()), DisplaySpec("b", "B", modes, current, RectI()), DisplaySpec("c", "C", modes)}, "c", "b", 1920, 60},
		{"else the first, smallest mode", {DisplaySpec("a", "A", modes), DisplaySpec("b", "B", modes)}, "z", "a", 800, 60},
	};
	for (const Case &c : cases)
	{
		RecordingDisplay d;
		d.failTries = 3;
		d.useSpecs = true;
		d.specs = c.specs;
		VideoModeParams p;
		p.displayId = c.requested;
		bool bNew = false;
		EXPECT_EQ(d.SetVideoMode(p, bNew), "") << c.name;
		ASSERT_EQ(d.tries.size(), 4u) << c.name;
		EXPECT_EQ(d.tries[3].displayId, c.chosen) << c.name;
		EXPECT_EQ(d.tries[3].width, static_cast<int>(c.width)) << c.name;
		EXPECT_EQ(d.tries[3].rate, c.rate) << c.name;
	}
}

TEST_F(DisplayBase, StatisticsAfterTheFirstSecond)
{
	RageDisplay_Null d;
	d.ResetStats();
	for (int i = 0; i < 30; ++i)
	{
		m_iNow += 16000;
		d.DrawQuads(g_Verts, 400);
		d.EndFrame();
	}
	EXPECT_EQ(d.GetFPS(), 0);
	EXPECT_EQ(d.GetStats(), "-- FPS\n-- av FPS\n-- VPF\nNull");

	for (int i = 0; i < 40; ++i)
	{
		m_iNow += 16000;
		d.DrawQuads(g_Verts, 400);
		d.EndFrame();
	}
	EXPECT_GT(d.GetFPS(), 0);
	EXPECT_EQ(d.GetVPF(), 400);
	EXPECT_EQ(d.GetDPF(), 1);
	const std::string stats = d.GetStats();
	EXPECT_EQ(stats.substr(stats.find(" VPF") - 3), "400 VPF\n1 DPF\nNull");
}

TEST_F(DisplayBase, FrameLimiterSleepsTheRestOfTheFrame)
{
	SetPref("FrameLimitPercent", "1.0");
	RageDisplay_Null d;
	VideoModeParams p;
	p.rate = 60;
	d.Init(p, false);

	d.RecordFrameCounters();
	m_iNow += 10000;
	d.FrameLimitBeforeVsync();
	ASSERT_EQ(m_Sleeps.size(), 1u);
	EXPECT_EQ(m_Sleeps[0], 6666);

	FocusHooks hooks;
	hooks.SetAppFocus(false);
	ArchHooks *pOldHooks = HOOKS;
	HOOKS = &hooks;
	d.RecordFrameCounters();
	m_iNow += 20000;
	d.FrameLimitBeforeVsync();
	HOOKS = pOldHooks;
	ASSERT_EQ(m_Sleeps.size(), 2u);
	EXPECT_EQ(m_Sleeps[1], 10000);
	SetPref("FrameLimitPercent", "0");
}

TEST_F(DisplayBase, CenteringRectKeepsTheAspect)
{
	RageDisplay_Null d;
	VideoModeParams p;
	p.width = 1920;
	p.height = 1080;
	d.Init(p, false);
	d.SetCenteringAspect(4.0f / 3);
	EXPECT_EQ(d.GetCenteringRect(), (RectI{240, 0, 1680, 1080}));
	d.SetCenteringAspect(0);
	EXPECT_EQ(d.GetCenteringRect(), (RectI{0, 0, 1920, 1080}));
	d.SetCenteringAspect(3);
	EXPECT_EQ(d.GetCenteringRect(), (RectI{0, 220, 1920, 860}));
}

TEST_F(DisplayBase, ChangeCenteringShiftsByWindowPixels)
{
	RageDisplay_Null d;
	VideoModeParams p;
	p.width = 1000;
	p.height = 500;
	d.Init(p, false);
	d.ChangeCentering(10, 0, 0, 0);
	EXPECT_FLOAT_EQ(d.GetCentering()->m[12], 0.02f);
	d.CenteringPushMatrix();
	d.ChangeCentering(0, 0, 0, 0);
	EXPECT_FLOAT_EQ(d.GetCentering()->m[12], 0.0f);
	d.CenteringPopMatrix();
	EXPECT_FLOAT_EQ(d.GetCentering()->m[12], 0.02f);
	d.ChangeCentering(0, 0, 0, 0);
}

TEST_F(DisplayBase, MenuPerspectiveClampsTheFieldOfView)
{
	RageDisplay_Null d;
	struct Case
	{
		float fov;
		float t;
	};
	for (const Case &c : {Case{180, 1145.8853f}, Case{0.05f, 0.0008726649f}, Case{90, 1.0f}})
	{
		d.LoadMenuPerspective(c.fov, 640, 480, 320, 240);
		// With the vanishing point in the middle, element 0 is 1 / t.
		EXPECT_NEAR(d.GetProjectionTop()->m[0], 1 / c.t, 1e-4 / c.t) << c.fov;
	}
	d.LoadMenuPerspective(0, 640, 480, 320, 240);
	EXPECT_FLOAT_EQ(d.GetProjectionTop()->m[0], 2.0f / 640);
}

TEST_F(DisplayBase, WorldTransformsApplyBeforeTheTop)
{
	RageDisplay_Null d;
	d.LoadIdentity();
	d.Translate(10, 0, 0);
	d.Scale(2, 2, 2);
	// Scale applies first, then the translation: (1,0,0) -> (12,0,0).
	Vector3 out;
	TransformCoord(out, Vector3(1, 0, 0), *d.GetWorldTop());
	EXPECT_FLOAT_EQ(out.x, 12);
	d.LoadIdentity();
}

TEST_F(DisplayBase, DeepNestingWarnsOnceAndStaysBalanced)
{
	RageDisplay_Null d;
	TestSupport::RecentLogLines log;
	for (int i = 0; i < 150; ++i)
		d.PushMatrix();
	for (int i = 0; i < 150; ++i)
		d.PopMatrix();
	EXPECT_EQ(log.Count("matrix stack is 100 entries deep"), 1);
}

using DisplayBaseDeathTest = RenderTest;

TEST_F(DisplayBaseDeathTest, PoppingTheLastEntryIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	RageDisplay_Null d;
	EXPECT_DEATH(d.PopMatrix(), "Assertion 'stack.size\\(\\) > 0' failed");
	EXPECT_DEATH(d.CameraPopMatrix(), "Assertion 'stack.size\\(\\) > 0' failed");
	EXPECT_DEATH(d.CenteringPopMatrix(), "Assertion 'g_CenteringStack.size\\(\\) > 0' failed");
	EXPECT_DEATH(d.DrawQuads(g_Verts, 3), "Assertion '\\(iNumVerts % 4\\) == 0' failed");
}

TEST_F(DisplayBase, LineStripDrawsSegmentsAndRoundJoints)
{
	RecordingDisplay d;
	d.ResetStats();
	SpriteVertex v[3];
	v[1].p.x = 10;
	v[2].p.x = 10;
	v[2].p.y = 10;
	d.DrawLineStrip(v, 3, 2);
	EXPECT_EQ(d.quadCounts.size(), 2u);
	EXPECT_EQ(d.fanCount, 3);
}
