// The actor draw sequence on a recording display: transforms, alignment,
// wrappers, inherited colour and render states.
#include "../render/RenderTestSupport.h"

#include <cmath>
#include <memory>

#include "Actor.h"
#include "ActorFrame.h"
#include "ManagerFixtures.h"
#include "MessageManager.h"
#include "Preference.h"

namespace
{
	// Notes the world matrix and drawn state while it draws, and counts begins and ends.
	class ProbeActor : public Actor
	{
	public:
		int draws = 0, begins = 0, ends = 0;
		Matrix4 world;
		ActorState drawn;

		void BeginDraw() override
		{
			++begins;
			Actor::BeginDraw();
		}
		void EndDraw() override
		{
			++ends;
			Actor::EndDraw();
		}
		void DrawPrimitives() override
		{
			++draws;
			world = *DISPLAY->GetWorldTop();
			drawn = *GetTempState();
			ApplyRenderStates();
		}
	};

	// Counts the begins and ends of a wrapper frame.
	class CountingFrame : public ActorFrame
	{
	public:
		int begins = 0, ends = 0;
		void BeginDraw() override
		{
			++begins;
			ActorFrame::BeginDraw();
		}
		void EndDraw() override
		{
			++ends;
			ActorFrame::EndDraw();
		}
	};

	class ActorDrawTest : public TestSupport::LuaManagersFixture
	{
	protected:
		ScopedDisplay<RecordingDisplay> m_Display;
	};

	float WorldX(const Matrix4 &m)
	{
		return m.m[12];
	}
}

TEST_F(ActorDrawTest, AlignmentMovesGeometryByTheUnzoomedSize)
{
	struct Case
	{
		float fAlign;
		float fExpectedX;
	} cases[] = {{0.5f, 10}, {0, 60}, {1, -40}};
	for (const Case &c : cases)
	{
		ProbeActor actor;
		actor.SetUnzoomedSize(100, 20);
		actor.GetCurrentState().fX = 10;
		actor.SetHorizAlign(c.fAlign);
		actor.Draw();
		ASSERT_EQ(actor.draws, 1);
		EXPECT_FLOAT_EQ(WorldX(actor.world), c.fExpectedX) << c.fAlign;
	}
}

TEST_F(ActorDrawTest, TransparentActorIsNotDrawnButItsInheritedColourResets)
{
	ProbeActor actor;
	actor.SetDiffuseAlpha(0);
	actor.SetInheritedDiffuse({1, 1, 1, 0.5f});
	actor.Draw();
	EXPECT_EQ(actor.begins, 0);
	EXPECT_EQ(actor.GetInheritedDiffuse(), RageColor(1, 1, 1, 1));
	EXPECT_EQ(actor.GetTempState(), nullptr);
}

TEST_F(ActorDrawTest, WrappersNestAndHandTheirColourIn)
{
	ProbeActor actor;
	ActorFrame *pInner = actor.AddWrapperState();
	ActorFrame *pOuter = actor.AddWrapperState();
	pInner->GetCurrentState().diffuse[0].a = 0.5f;
	pInner->GetCurrentState().diffuse[3].a = 0;
	pOuter->GetCurrentState().fX = 100;
	const std::vector<size_t> before = m_Display->StackDepths();
	actor.Draw();
	ASSERT_EQ(actor.draws, 1);
	EXPECT_FLOAT_EQ(actor.drawn.diffuse[0].a, 0.5f) << "only the wrapper's upper-left corner counts";
	EXPECT_FLOAT_EQ(actor.drawn.diffuse[3].a, 0.5f);
	EXPECT_FLOAT_EQ(WorldX(actor.world), 100);
	EXPECT_EQ(m_Display->StackDepths(), before);
	EXPECT_EQ(pInner->GetTempState(), nullptr);
}

TEST_F(ActorDrawTest, HiddenInnerWrapperStopsTheDrawAndLeavesStacksAsTheyWere)
{
	// The fake parent counts begins and ends around the wrappers.
	ProbeActor actor;
	ActorFrame *pInner = actor.AddWrapperState();
	ActorFrame *pOuter = actor.AddWrapperState();
	pInner->SetVisible(false);
	CountingFrame fake;
	actor.SetFakeParent(&fake);
	pOuter->GetCurrentState().fX = 5;
	const std::vector<size_t> before = m_Display->StackDepths();
	actor.Draw();
	EXPECT_EQ(actor.draws, 0);
	EXPECT_EQ(fake.begins, 1);
	EXPECT_EQ(fake.ends, 1);
	EXPECT_EQ(m_Display->StackDepths(), before);
	EXPECT_EQ(pOuter->GetTempState(), nullptr);
}

TEST_F(ActorDrawTest, QuaternionComposesOnTheOtherSideOfTheStackTop)
{
	// A turn about Z composed after a translation: pre-multiplied it would
	// turn the translation too.
	ProbeActor actor;
	actor.GetCurrentState().fX = 10;
	actor.GetCurrentState().quat = {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
	actor.Draw();
	ProbeActor rotated;
	rotated.GetCurrentState().fX = 10;
	rotated.GetCurrentState().fRotationZ = 90;
	rotated.Draw();
	ASSERT_EQ(actor.draws, 1);
	ASSERT_EQ(rotated.draws, 1);
	EXPECT_NE(WorldX(actor.world), WorldX(rotated.world)) << "the two sides give different placements";
}

TEST_F(ActorDrawTest, ShowMasksKeepsTheBlendModeAndRaisesAZeroBias)
{
	struct Case
	{
		bool bShowMasks;
		BlendMode mode;
		bool bBlendSet;
		float fBias;
	} cases[] = {
		{false, BlendMode_NoEffect, true, 1},
		{true, BlendMode_NoEffect, false, 1},
		{true, BlendMode_Add, true, 0},
	};
	for (const Case &c : cases)
	{
		Actor::g_bShowMasks.Set(c.bShowMasks);
		m_Display->blendModes.clear();
		ProbeActor actor;
		actor.SetBlendMode(c.mode);
		actor.Draw();
		EXPECT_EQ(!m_Display->blendModes.empty(), c.bBlendSet) << c.bShowMasks;
		EXPECT_FLOAT_EQ(m_Display->GetZBias(), c.fBias) << c.bShowMasks;
	}
	Actor::g_bShowMasks.Set(false);
}

TEST_F(ActorDrawTest, FrameHandsItsColourToChildrenUnlessTheyIgnoreIt)
{
	ActorFrame frame;
	ProbeActor taking, ignoring;
	ignoring.SetIgnoreParentColour(true);
	frame.AddChild(&taking);
	frame.AddChild(&ignoring);
	frame.SetDiffuse({1, 0, 1, 0.5f});
	frame.SetOverrideLighting(true, true);
	const std::vector<size_t> before = m_Display->StackDepths();
	frame.Draw();
	EXPECT_FLOAT_EQ(taking.drawn.diffuse[0].g, 0);
	EXPECT_FLOAT_EQ(taking.drawn.diffuse[0].a, 0.5f);
	EXPECT_FLOAT_EQ(ignoring.drawn.diffuse[0].a, 1);
	EXPECT_EQ(m_Display->StackDepths(), before);
	EXPECT_EQ(m_Display->lightingStates, (std::vector<bool>{true, false}));
	EXPECT_EQ(m_Display->directionalLights, std::vector<int>{0});
	EXPECT_EQ(m_Display->lightsOff, std::vector<int>{0});
}
