// Tweens, hibernation and draw order of the actor least forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorFrame.h"
#include "ManagerFixtures.h"

namespace
{
	class ActorTweenTest : public TestSupport::LuaManagersFixture
	{
	};
}

TEST_F(ActorTweenTest, TweensEndInTurnAndHibernationComesFirst)
{
	Actor actor;
	actor.SetHibernate(0.5f);
	actor.BeginTweening(1);
	actor.DestTweenState().fX = 10;
	actor.BeginTweening(2);
	actor.DestTweenState().fX = 20;
	EXPECT_FLOAT_EQ(actor.GetTweenTimeLeft(), 3.5f);

	struct Step
	{
		float fDelta;
		float fX;
		float fLeft;
	} steps[] = {
		{0.4f, 0, 3.1f},  // asleep
		{1.1f, 10, 2.0f}, // 0.1 s of sleep, then the first tween ends exactly
		{1.5f, 10, 0.5f},
		{1.0f, 20, 0},
	};
	for (const Step &s : steps)
	{
		actor.Update(s.fDelta);
		EXPECT_FLOAT_EQ(actor.GetCurrentState().fX, s.fX) << s.fDelta;
		EXPECT_NEAR(actor.GetTweenTimeLeft(), s.fLeft, 1e-5f) << s.fDelta;
	}
}

TEST_F(ActorTweenTest, FrameTweenTimeIsTheLongestChildsPlusItsOwnHibernation)
{
	ActorFrame frame;
	Actor shortChild, longChild;
	shortChild.BeginTweening(1);
	longChild.BeginTweening(3);
	frame.AddChild(&shortChild);
	frame.AddChild(&longChild);
	EXPECT_FLOAT_EQ(frame.GetTweenTimeLeft(), 3);
	frame.SetHibernate(2);
	EXPECT_FLOAT_EQ(frame.GetTweenTimeLeft(), 5);
	frame.Update(1);
	EXPECT_FLOAT_EQ(longChild.GetTweenTimeLeft(), 3) << "children of a sleeping frame wait";
}

TEST_F(ActorTweenTest, SortByDrawOrderKeepsTheOrderOfEqualOnes)
{
	ActorFrame frame;
	Actor a, b, c, d;
	const std::pair<Actor *, int> children[] = {{&a, 0}, {&b, -5}, {&c, 0}, {&d, -5}};
	for (const auto &[pActor, iOrder] : children)
	{
		pActor->SetDrawOrder(iOrder);
		frame.AddChild(pActor);
	}
	frame.SortByDrawOrder();
	EXPECT_EQ(frame.GetChildren(), (std::vector<Actor *>{&b, &d, &a, &c}));
}
