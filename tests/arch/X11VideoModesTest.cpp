// The display-mode choices of the X11 window against scripted XRandR and
// Xinerama answers: no X server needed.

#include <gtest/gtest.h>

#include <map>

#include "FatalErrorCapture.h"
#include "RecentLogLines.h"
#include "X11VideoModes.h"

namespace
{
	// Modes at a dot clock that gives the wanted rate with totals 1000 x 1000.
	RandrMode Mode(RandrId id, unsigned w, unsigned h, double rate)
	{
		return RandrMode{id, w, h, static_cast<unsigned long>(rate * 1000000.0 + 0.5), 1000, 1000};
	}

	class FakeModeQueries : public X11ModeQueries
	{
	public:
		std::vector<ScreenSize> sizes;
		uint16_t savedIndex = 0;
		uint16_t savedRotation = RANDR_ROTATE_0;
		uint16_t currentIndex = 0;
		short currentRate = 60;
		bool refuseScreenConfig = false;
		std::vector<std::pair<int, uint16_t>> screenConfigsSet;

		bool haveResources = true;
		RandrResources res;
		std::map<RandrId, RandrOutput> outputs;
		std::map<RandrId, RandrCrtc> crtcs;
		RandrId primary = 0;
		bool refuseCrtcConfig = false;
		std::vector<std::pair<RandrId, RandrId>> crtcConfigsSet; // crtc, mode

		std::vector<XineramaMonitor> monitors;

		std::vector<ScreenSize> GetScreenSizes() override { return sizes; }
		void GetSavedScreenConfig(uint16_t &sizeIndex, uint16_t &rotation) override
		{
			sizeIndex = savedIndex;
			rotation = savedRotation;
		}
		bool GetCurrentScreenConfig(uint16_t &sizeIndex, short &rate) override
		{
			sizeIndex = currentIndex;
			rate = currentRate;
			return true;
		}
		bool SetScreenConfig(int sizeIndex, uint16_t rotation) override
		{
			screenConfigsSet.emplace_back(sizeIndex, rotation);
			return !refuseScreenConfig;
		}
		bool GetScreenResources(RandrResources &out) override
		{
			out = res;
			return haveResources;
		}
		bool GetOutputInfo(RandrId output, RandrOutput &out) override
		{
			auto found = outputs.find(output);
			if (found == outputs.end())
				return false;
			out = found->second;
			return true;
		}
		bool GetCrtcInfo(RandrId crtc, RandrCrtc &out) override
		{
			auto found = crtcs.find(crtc);
			if (found == crtcs.end())
				return false;
			out = found->second;
			return true;
		}
		RandrId GetPrimaryOutput() override { return primary; }
		bool SetCrtcConfig(const RandrCrtc &crtc, RandrId mode) override
		{
			crtcConfigsSet.emplace_back(crtc.id, mode);
			return !refuseCrtcConfig;
		}
		std::vector<XineramaMonitor> GetMonitors() override { return monitors; }

		void AddOutput(RandrId id, const std::string &name, bool connected, RandrId crtc,
		               std::vector<RandrId> modes, std::vector<RandrId> possible = {})
		{
			res.outputs.push_back(id);
			outputs[id] = RandrOutput{id, name, connected, crtc, modes, possible};
		}
		void AddCrtc(RandrId id, int x, int y, RandrId mode, uint16_t rotation = RANDR_ROTATE_0)
		{
			res.crtcs.push_back(id);
			crtcs[id] = RandrCrtc{id, x, y, mode, rotation, {}, 0};
		}
	};

	// One monitor "DP-1" on CRTC 50 at (1920, 0) in mode 1, offering modes 1..4.
	FakeModeQueries OneOutput()
	{
		FakeModeQueries q;
		q.res.modes = {Mode(1, 2560, 1440, 60), Mode(2, 1920, 1080, 59.94), Mode(3, 1920, 1080, 60.02),
		               Mode(4, 1920, 1080, 50)};
		q.AddCrtc(50, 1920, 0, 1);
		q.AddOutput(10, "DP-1", true, 50, {1, 2, 3, 4});
		return q;
	}

	class X11VideoModes : public testing::Test
	{
	protected:
		void SetUp() override { TestSupport::EnsureLog(); }
	};
}

TEST_F(X11VideoModes, OutputModeNearestTheRateOrHighestForRateZero)
{
	struct Case
	{
		int rate;
		RandrId mode;
		int reported;
	} cases[] = {
		{60, 3, 60},  // 60.02 beats 59.94
		{0, 3, 60},   // the highest
		{50, 4, 50},
		{59, 2, 60},  // 59.94 is nearer; reported rounded
		{144, 3, 60}, // nothing near: still the nearest
	};
	for (const Case &c : cases)
	{
		FakeModeQueries q = OneOutput();
		X11ModeChange change;
		OutputModeResult result;
		EXPECT_EQ(SetOutputMode(q, 1, 5, "DP-1", 1920, 1080, c.rate, change, result), "") << c.rate;
		ASSERT_EQ(q.crtcConfigsSet.size(), 1u);
		EXPECT_EQ(q.crtcConfigsSet[0], std::make_pair(RandrId(50), c.mode)) << c.rate;
		EXPECT_EQ(result.rate, c.reported) << c.rate;
		EXPECT_EQ(result.x, 1920);
		EXPECT_EQ(change.changedCrtc, 50u);
		EXPECT_EQ(change.savedMode, 1u);
	}
}

TEST_F(X11VideoModes, ModeChoiceRulesForRotationListingAndTies)
{
	const std::vector<RandrMode> modes = {Mode(1, 1080, 1920, 60), Mode(2, 1920, 1080, 60), Mode(3, 1920, 1080, 60),
	                                      Mode(4, 1920, 1080, 75)};
	RandrOutput all{10, "HDMI-1", true, 50, {1, 2, 3, 4}, {}};
	RandrOutput notFour{10, "HDMI-1", true, 50, {1, 2, 3}, {}};

	// A 90-degree output's 1080 x 1920 mode serves a 1920 x 1080 request.
	EXPECT_EQ(ChooseOutputMode(modes, all, true, 1920, 1080, 60).id, 1u);
	// Equal candidates: the earliest stays.
	EXPECT_EQ(ChooseOutputMode(modes, all, false, 1920, 1080, 60).id, 2u);
	// A mode the output does not list is no choice.
	EXPECT_EQ(ChooseOutputMode(modes, notFour, false, 1920, 1080, 0).id, 2u);
	EXPECT_EQ(ChooseOutputMode(modes, all, false, 1920, 1080, 0).id, 4u);
	// Negative sizes match nothing.
	EXPECT_EQ(ChooseOutputMode(modes, all, false, -1920, 1080, 0).id, 0u);
}

TEST_F(X11VideoModes, NoModeOfTheSizeFailsWithoutTouchingTheCrtc)
{
	FakeModeQueries q = OneOutput();
	X11ModeChange change;
	OutputModeResult result;
	EXPECT_EQ(SetOutputMode(q, 1, 5, "DP-1", 1234, 567, 60, change, result), "No 1234x567 mode on display output DP-1");
	EXPECT_TRUE(q.crtcConfigsSet.empty());
	EXPECT_EQ(change.changedCrtc, 0u);

	// Modes whose rate cannot be computed are no choice either.
	FakeModeQueries zero = OneOutput();
	zero.res.modes = {RandrMode{1, 1920, 1080, 0, 2200, 1125}, RandrMode{2, 1920, 1080, 148500000, 0, 1125}};
	zero.outputs[10].modes = {1, 2};
	EXPECT_NE(SetOutputMode(zero, 1, 5, "DP-1", 1920, 1080, 0, change, result), "");
	EXPECT_TRUE(zero.crtcConfigsSet.empty());
}

TEST_F(X11VideoModes, OutputRequestErrorsComeBackAsText)
{
	FakeModeQueries refused = OneOutput();
	refused.refuseCrtcConfig = true;
	X11ModeChange change;
	OutputModeResult result;
	EXPECT_EQ(SetOutputMode(refused, 1, 5, "DP-1", 1920, 1080, 60, change, result), "Failed to set CRTC config");

	// The output can be named, but its information cannot be read on the second look.
	class VanishingOutput : public FakeModeQueries
	{
	public:
		int reads = 0;
		bool GetOutputInfo(RandrId output, RandrOutput &out) override
		{
			return ++reads == 1 && FakeModeQueries::GetOutputInfo(output, out);
		}
	} vanishing;
	static_cast<FakeModeQueries &>(vanishing) = OneOutput();
	EXPECT_EQ(SetOutputMode(vanishing, 1, 5, "DP-1", 1920, 1080, 60, change, result), "Failed to find XRROutput");
}

TEST_F(X11VideoModes, UndrivenOutputTakesTheLastFreeCrtc)
{
	FakeModeQueries q;
	q.res.modes = {Mode(1, 1280, 720, 60)};
	q.AddCrtc(50, 0, 0, 1);  // busy
	q.AddCrtc(51, 0, 0, 0);  // free
	q.AddCrtc(52, 0, 0, 0);  // free, last
	q.AddOutput(10, "VGA-1", true, 0, {1}, {50, 51, 52});
	X11ModeChange change;
	OutputModeResult result;
	EXPECT_EQ(SetOutputMode(q, 1, 5, "VGA-1", 1280, 720, 60, change, result), "");
	ASSERT_EQ(q.crtcConfigsSet.size(), 1u);
	EXPECT_EQ(q.crtcConfigsSet[0].first, 52u);

	FakeModeQueries none;
	none.res.modes = {Mode(1, 1280, 720, 60)};
	none.AddCrtc(50, 0, 0, 1);
	none.AddOutput(10, "VGA-1", true, 0, {1}, {50});
	EXPECT_EQ(SetOutputMode(none, 1, 5, "VGA-1", 1280, 720, 60, change, result), "No free CRTC for display output VGA-1");
	EXPECT_TRUE(none.crtcConfigsSet.empty());
}

TEST_F(X11VideoModes, FallbackOutputPrimaryThenLastConnectedThenLastDriven)
{
	FakeModeQueries q;
	q.AddOutput(10, "DP-1", true, 50, {});
	q.AddOutput(11, "DP-2", true, 51, {});
	q.AddOutput(12, "DP-3", false, 52, {});
	q.AddOutput(13, "DP-4", false, 0, {});
	q.primary = 10;

	TestSupport::RecentLogLines log;
	EXPECT_EQ(ChooseTargetOutput(q, q.res, 1, 3, "DP-3"), 12u);
	EXPECT_EQ(log.Count("Did not find display output"), 0);
	EXPECT_EQ(ChooseTargetOutput(q, q.res, 1, 3, "HDMI-9"), 10u);
	EXPECT_EQ(log.Count("Did not find display output HDMI-9, trying another"), 1);
	// Before XRandR 1.3 there is no primary output.
	EXPECT_EQ(ChooseTargetOutput(q, q.res, 1, 2, "HDMI-9"), 11u);
	// A disconnected primary does not count.
	q.outputs[10].connected = false;
	EXPECT_EQ(ChooseTargetOutput(q, q.res, 1, 3, "HDMI-9"), 11u);
	// Nothing connected: the last driven.
	q.outputs[11].connected = false;
	EXPECT_EQ(ChooseTargetOutput(q, q.res, 1, 3, "HDMI-9"), 12u);
	for (RandrId id : {10, 11, 12})
		q.outputs[id].crtc = 0;
	EXPECT_EQ(ChooseTargetOutput(q, q.res, 1, 3, "HDMI-9"), 0u);
}

TEST_F(X11VideoModes, BrokenResourcesAreFatal)
{
	TestSupport::ReportFatalErrorsOnStderr();
	X11ModeChange change;
	OutputModeResult result;
	EXPECT_DEATH(
		{
			FakeModeQueries q = OneOutput();
			q.haveResources = false;
			SetOutputMode(q, 1, 5, "DP-1", 1920, 1080, 60, change, result);
		},
		"Assertion 'scrRes != nullptr' failed");
	EXPECT_DEATH(
		{
			FakeModeQueries q = OneOutput();
			q.res.modes.clear();
			SetOutputMode(q, 1, 5, "DP-1", 1920, 1080, 60, change, result);
		},
		"Assertion 'scrRes->nmode > 0' failed");
	EXPECT_DEATH(
		{
			FakeModeQueries q = OneOutput();
			q.outputs[10].connected = false;
			q.outputs[10].crtc = 0;
			SetOutputMode(q, 1, 5, "HDMI-9", 1920, 1080, 60, change, result);
		},
		"Assertion 'targetOut != None' failed");
	EXPECT_DEATH(
		{
			FakeModeQueries q;
			SetWholeScreenMode(q, 1920, 1080, change);
		},
		"Couldn't get resolution list from X server");
}

TEST_F(X11VideoModes, WholeScreenSizeChangeIsRecordedAndRestored)
{
	FakeModeQueries q;
	q.sizes = {{1920, 1080, {60}}, {1280, 720, {60, 75}}};
	q.savedIndex = 0;

	X11ModeChange change;
	EXPECT_EQ(SetWholeScreenMode(q, 1920, 1080, change), "");
	EXPECT_FALSE(change.changed); // already that size
	EXPECT_EQ(SetWholeScreenMode(q, 1280, 720, change), "");
	EXPECT_TRUE(change.changed);
	EXPECT_EQ(q.screenConfigsSet.back(), std::make_pair(1, RANDR_ROTATE_0));

	q.screenConfigsSet.clear();
	RestoreModes(q, true, change);
	ASSERT_EQ(q.screenConfigsSet.size(), 1u);
	EXPECT_EQ(q.screenConfigsSet[0], std::make_pair(0, RANDR_ROTATE_0));
	EXPECT_FALSE(change.changed);

	// A size the server lacks or a refused configuration is an error text.
	EXPECT_EQ(SetWholeScreenMode(q, 800, 600, change), "Failed to set screen config");
	q.refuseScreenConfig = true;
	EXPECT_EQ(SetWholeScreenMode(q, 1280, 720, change), "Failed to set screen config");
}

TEST_F(X11VideoModes, OutputChangeIsRestoredOnlyWithRandr12)
{
	FakeModeQueries q = OneOutput();
	X11ModeChange change;
	OutputModeResult result;
	ASSERT_EQ(SetOutputMode(q, 1, 5, "DP-1", 1920, 1080, 60, change, result), "");
	q.crtcConfigsSet.clear();

	X11ModeChange copy = change;
	RestoreModes(q, false, copy);
	EXPECT_TRUE(q.crtcConfigsSet.empty());
	EXPECT_EQ(copy.changedCrtc, 0u);

	RestoreModes(q, true, change);
	ASSERT_EQ(q.crtcConfigsSet.size(), 1u);
	EXPECT_EQ(q.crtcConfigsSet[0], std::make_pair(RandrId(50), RandrId(1)));
	EXPECT_TRUE(q.screenConfigsSet.empty());
}

TEST_F(X11VideoModes, DisplaySpecsListScreenAndOutputsWithModes)
{
	FakeModeQueries q;
	q.sizes = {{1920, 1080, {60, 50}}, {1280, 720, {60}}};
	q.currentIndex = 0;
	q.currentRate = 60;
	q.res.modes = {Mode(1, 1920, 1080, 60), Mode(2, 1280, 720, 60)};
	q.AddCrtc(50, 1920, 0, 1, RANDR_ROTATE_90);
	q.AddOutput(10, "DP-1", true, 50, {1, 2});
	q.AddOutput(11, "DP-2", false, 0, {});   // lists no modes: absent
	q.AddOutput(12, "HDMI-1", true, 0, {2}); // not driven: no current mode

	DisplaySpecs specs;
	BuildDisplaySpecs(q, true, specs);
	ASSERT_EQ(specs.size(), 3u);
	auto find = [&](const std::string &id) -> const DisplaySpec * {
		for (const DisplaySpec &s : specs)
			if (s.id() == id)
				return &s;
		return nullptr;
	};

	const DisplaySpec *screen = find(XSCREEN_RANDR);
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(screen->name(), "X Screen");
	EXPECT_TRUE(screen->isVirtual());
	EXPECT_EQ(screen->supportedModes().size(), 3u);
	ASSERT_NE(screen->currentMode(), nullptr);
	EXPECT_EQ(screen->currentMode()->width, 1920u);
	EXPECT_EQ(screen->currentBounds(), (RectI{0, 0, 1920, 1080}));

	const DisplaySpec *rotated = find("DP-1");
	ASSERT_NE(rotated, nullptr);
	EXPECT_FALSE(rotated->isVirtual());
	ASSERT_NE(rotated->currentMode(), nullptr);
	EXPECT_EQ(rotated->currentMode()->width, 1080u);
	EXPECT_EQ(rotated->currentMode()->height, 1920u);
	EXPECT_NEAR(rotated->currentMode()->refreshRate, 60.0, 1e-9);
	EXPECT_EQ(rotated->currentBounds(), (RectI{1920, 0, 3000, 1920}));
	EXPECT_EQ(rotated->supportedModes().begin()->width, 720u);

	const DisplaySpec *idle = find("HDMI-1");
	ASSERT_NE(idle, nullptr);
	EXPECT_EQ(idle->currentMode(), nullptr);
	EXPECT_EQ(idle->currentBounds(), RectI{});

	DisplaySpecs screenOnly;
	BuildDisplaySpecs(q, false, screenOnly);
	EXPECT_EQ(screenOnly.size(), 1u);
}

TEST_F(X11VideoModes, BorderlessTargetIsTheNamedSpecElseTheFirstWithACurrentMode)
{
	const DisplayMode mode{1920, 1080, 60};
	DisplaySpecs specs = {
		DisplaySpec("DP-1", "DP-1", {mode}, mode, RectI{0, 0, 1920, 1080}),
		DisplaySpec("DP-2", "DP-2", {mode}, RectI{}),
		DisplaySpec("HDMI-1", "HDMI-1", {mode}, mode, RectI{1920, 0, 3840, 1080}),
	};
	EXPECT_EQ(ChooseBorderlessTarget(specs, "HDMI-1")->id(), "HDMI-1");
	EXPECT_EQ(ChooseBorderlessTarget(specs, "DP-2")->id(), "DP-1");
	EXPECT_EQ(ChooseBorderlessTarget(specs, "")->id(), "DP-1");
	EXPECT_EQ(ChooseBorderlessTarget({DisplaySpec("DP-2", "DP-2", {mode}, RectI{})}, "DP-2"), nullptr);
}

TEST_F(X11VideoModes, FullscreenMonitorsFromXineramaOrigins)
{
	const std::vector<XineramaMonitor> row = {{0, 0, 0, 1920, 1080}, {1, 1920, 0, 1920, 1080}, {2, 3840, 0, 1920, 1080}};
	const DisplayMode mode{1920, 1080, 60};
	const DisplaySpec screen(XSCREEN_RANDR, "X Screen", {mode}, DisplayMode{5760, 1080, 60}, RectI{0, 0, 5760, 1080}, true);

	FullscreenMonitors m;
	ASSERT_TRUE(ChooseFullscreenMonitors(row, screen, m));
	EXPECT_EQ(m.top, 0);
	EXPECT_EQ(m.bottom, 0);
	EXPECT_EQ(m.left, 0);
	EXPECT_EQ(m.right, 2);

	const std::vector<XineramaMonitor> column = {{0, 0, 1080, 1920, 1080}, {1, 0, 0, 1920, 1080}, {2, 0, 2160, 1920, 1080}};
	ASSERT_TRUE(ChooseFullscreenMonitors(column, screen, m));
	EXPECT_EQ(m.top, 1);
	EXPECT_EQ(m.bottom, 2);
	EXPECT_EQ(m.left, 0);
	EXPECT_EQ(m.right, 0);

	const DisplaySpec middle("DP-2", "DP-2", {mode}, mode, RectI{1920, 0, 3840, 1080});
	ASSERT_TRUE(ChooseFullscreenMonitors(row, middle, m));
	EXPECT_EQ(m.top, 1);
	EXPECT_EQ(m.right, 1);

	const DisplaySpec elsewhere("DP-9", "DP-9", {mode}, mode, RectI{100, 0, 2020, 1080});
	EXPECT_FALSE(ChooseFullscreenMonitors(row, elsewhere, m));
	EXPECT_FALSE(ChooseFullscreenMonitors(row, DisplaySpec("DP-8", "DP-8", {mode}, RectI{}), m));
	EXPECT_FALSE(ChooseFullscreenMonitors({}, screen, m));
}

TEST_F(X11VideoModes, GrabRetryIsBounded)
{
	int tries = 0;
	EXPECT_TRUE(RetryUntilGranted([&] { return ++tries == 3; }, 5.0));
	EXPECT_EQ(tries, 3);

	tries = 0;
	const auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(RetryUntilGranted([&] { return ++tries < 0; }, 0.2));
	const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	EXPECT_GE(took, 0.2);
	EXPECT_LT(took, 2.0);
	EXPECT_GT(tries, 1);
}
