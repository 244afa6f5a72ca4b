// Effects on the drawn-state buffer, their timings and their clocks.
#include "../render/RenderTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

#include "Actor.h"
#include "LightsManager.h"
#include "LuaScript.h"
#include "ManagerFixtures.h"
#include "RandomGenerator.h"

namespace
{
	// Keeps the state it was drawn with.
	class ProbeActor : public Actor
	{
	public:
		ActorState drawn;
		void DrawPrimitives() override { drawn = *GetTempState(); }
	};

	class ActorEffectTest : public TestSupport::LuaManagersFixture
	{
	protected:
		ScopedDisplay<RecordingDisplay> m_Display;
	};

	const RageColor RED{1, 0, 0, 1}, BLUE{0, 0, 1, 1};
}

TEST_F(ActorEffectTest, DiffuseShiftAndBlinkFollowThePhase)
{
	struct Case
	{
		float fTime;
		float fShiftRed;  // colour 1 weight of the shift
		bool bBlinkShowsRed;
	} cases[] = {
		{0, 1, false},
		{0.25f, 0.5f, false}, // through 0.25
		{0.5f, 0, false},     // through exactly 0.5 still shows colour 2
		{0.75f, 0.5f, true},
	};
	for (const Case &c : cases)
	{
		ProbeActor shift, blink;
		shift.SetEffectDiffuseShift(1, RED, BLUE);
		blink.SetEffectDiffuseBlink(1, RED, BLUE);
		shift.Update(c.fTime);
		blink.Update(c.fTime);
		shift.Draw();
		blink.Draw();
		EXPECT_NEAR(shift.drawn.diffuse[2].r, c.fShiftRed, 1e-5f) << c.fTime;
		EXPECT_EQ(blink.drawn.diffuse[0].r == 1, c.bBlinkShowsRed) << c.fTime;
		EXPECT_FLOAT_EQ(shift.GetCurrentState().diffuse[0].b, 1) << "the current state is untouched";
	}
}

TEST_F(ActorEffectTest, HoldAtZeroAllTheTimeShowsColourOne)
{
	ProbeActor actor;
	actor.SetEffectDiffuseShift(1, RED, BLUE);
	std::string sError;
	ASSERT_TRUE(actor.SetEffectTiming(0, 0, 0, 0, 1, sError));
	actor.Update(0.3f);
	actor.Draw();
	EXPECT_FLOAT_EQ(actor.drawn.diffuse[0].r, 1) << "between stays 1";
}

TEST_F(ActorEffectTest, TimingsRefuseNegativeNotFiniteAndAllZero)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	struct Case
	{
		float t[5];
		const char *szError;
	} cases[] = {
		{{-1, 0, 0, 0, 0}, "must not be negative;"},
		{{nan, 0, 1, 0, 0}, "must not be negative;"},
		{{0, 0, inf, 0, 0}, "must not be negative;"},
		{{0, 0, 0, 0, 0}, "Effect timings (0,0,0,0,0) must not all be zero;"},
		{{1, 0, 1, 0, 0}, nullptr},
	};
	for (const Case &c : cases)
	{
		Actor actor;
		std::string sError;
		const bool bOk = actor.SetEffectTiming(c.t[0], c.t[1], c.t[2], c.t[3], c.t[4], sError);
		EXPECT_EQ(bOk, c.szError == nullptr) << c.t[0];
		if (c.szError != nullptr)
		{
			EXPECT_NE(sError.find(c.szError), std::string::npos) << sError;
			EXPECT_FLOAT_EQ(actor.GetEffectPeriod(), 1) << "nothing changes";
		}
		else
			EXPECT_FLOAT_EQ(actor.GetEffectPeriod(), 2);
	}
	Actor actor;
	std::string sError;
	EXPECT_FALSE(actor.SetEffectHoldAtFull(nan, sError));
	EXPECT_FLOAT_EQ(actor.GetEffectPeriod(), 1);
	// The message names hold at zero before hold at full.
	actor.SetEffectTiming(1, 2, 3, 4, -5, sError);
	EXPECT_NE(sError.find("(1.000000,2.000000,3.000000,-5.000000,4.000000)"), std::string::npos) << sError;
}

TEST_F(ActorEffectTest, SpinKeepsRotationInAFullTurn)
{
	struct Case
	{
		float fMagnitude;
		float fExpected;
	} cases[] = {{180, 180}, {-100, 60}};
	for (const Case &c : cases)
	{
		Actor actor;
		actor.SetEffectSpin({0, 0, c.fMagnitude});
		for (int i = 0; i < 3; ++i)
			actor.Update(1);
		const float r = actor.GetCurrentState().fRotationZ;
		EXPECT_NEAR(r, c.fExpected, 1e-3f) << c.fMagnitude;
		EXPECT_GE(r, 0);
		EXPECT_LT(r, 360);
	}
}

TEST_F(ActorEffectTest, ClockNames)
{
	struct Case
	{
		const char *szName;
		int iExpected;
		int iReports;
	} cases[] = {
		{"BGM", Actor::CLOCK_BGM_BEAT, 0},
		{"timerglobal", Actor::CLOCK_TIMER_GLOBAL, 0},
		{"MarqueeUpLeft", Actor::CLOCK_LIGHT_1 + LIGHT_MARQUEE_UP_LEFT, 0},
		{"BassRight", Actor::CLOCK_LIGHT_1 + LIGHT_BASS_RIGHT, 0},
		{"nope", Actor::CLOCK_TIMER, 1},
	};
	for (const Case &c : cases)
	{
		Actor actor;
		ScriptErrorCatcher catcher;
		actor.SetEffectClockString(c.szName);
		EXPECT_EQ(actor.GetEffectClock(), c.iExpected) << c.szName;
		EXPECT_EQ(catcher.GetErrorCount(), c.iReports) << c.szName;
	}
}

TEST_F(ActorEffectTest, MusicAndLightClocksDriveThePhase)
{
	Actor actor;
	actor.SetEffectClockString("beat");
	Actor::SetMusicClocks(10, 4, 9, 3.5f);
	actor.Update(0.1f);
	EXPECT_FLOAT_EQ(actor.GetSecsIntoEffect(), 4);
	Actor::SetMusicClocks(10.5f, 4.25f, 9.5f, 3.75f);
	actor.Update(0.1f);
	EXPECT_FLOAT_EQ(actor.GetEffectDelta(), 0.25f);

	Actor lit;
	lit.SetEffectClockString("MarqueeLrRight");
	Actor::SetCabinetLightClock(LIGHT_MARQUEE_LR_RIGHT, 0.75f);
	lit.Update(0.1f);
	EXPECT_FLOAT_EQ(lit.GetSecsIntoEffect(), 0.75f);
	Actor::SetMusicClocks(0, 0, 0, 0);
	Actor::SetCabinetLightClock(LIGHT_MARQUEE_LR_RIGHT, 0);
}

TEST_F(ActorEffectTest, BounceRestartsThePhaseButWagContinues)
{
	Actor bounce, wagging;
	bounce.SetEffectBounce(2, {0, 10, 0});
	wagging.SetEffectWag(2, {0, 0, 10});
	bounce.Update(0.5f);
	wagging.Update(0.5f);
	bounce.SetEffectBounce(2, {0, 10, 0});
	wagging.SetEffectWag(2, {0, 0, 10});
	EXPECT_FLOAT_EQ(bounce.GetSecsIntoEffect(), 0);
	EXPECT_FLOAT_EQ(wagging.GetSecsIntoEffect(), 0.5f);
}

TEST_F(ActorEffectTest, VibrateFollowsTheSeededGenerator)
{
	ProbeActor a, b;
	a.SetEffectVibrate({10, 10, 0});
	b.SetEffectVibrate({10, 10, 0});
	SeedRandomGenerator(RandomSource, 7);
	a.Draw();
	SeedRandomGenerator(RandomSource, 7);
	b.Draw();
	EXPECT_FLOAT_EQ(a.drawn.fX, b.drawn.fX);
	EXPECT_LE(std::fabs(a.drawn.fX), 10);
	EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 0);
}
