// Tweens, hibernation and draw order of the actor least forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorFrame.h"
#include "LuaScript.h"
#include "ManagerFixtures.h"
#include "ScreenManager.h"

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
		{1.5f, 17.5f, 0.5f}, // three quarters of the way from 10 to 20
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

namespace
{
	// Counts the runs of a command by a Lua global.
	AutoPtrCopyOnWrite<LuaReference> CountingCommand(const std::string &sGlobal)
	{
		AutoPtrCopyOnWrite<LuaReference> cmd(new LuaReference);
		cmd->EvaluateExpression("function(self) " + sGlobal + " = (" + sGlobal + " or 0) + 1 end");
		return cmd;
	}
}

TEST_F(ActorTweenTest, QueueCases)
{
	struct Case
	{
		const char *szName;
		void (*run)(Actor &a);
	} cases[] = {
		{"sleep 1 then zoom: unchanged for 1 s, then jumps",
			[](Actor &a) {
				a.Sleep(1);
				a.DestTweenState().fZoomX = 2;
				a.Update(0.99f);
				EXPECT_FLOAT_EQ(a.GetCurrentState().fZoomX, 1);
				a.Update(0.01f);
				EXPECT_FLOAT_EQ(a.GetCurrentState().fZoomX, 2);
			}},
		{"zero-length tween: a 0 s update runs nothing, any positive one runs it",
			[](Actor &a) {
				a.AddCommand("Ping", CountingCommand("pings"));
				a.QueueCommand("Ping");
				a.Update(0);
				EXPECT_EQ(a.GetTweenCount(), 1u);
				EXPECT_EQ(Run("assert(pings == nil)"), "");
				a.Update(0.001f);
				EXPECT_EQ(a.GetTweenCount(), 0u);
				EXPECT_EQ(Run("assert(pings == 1)"), "");
			}},
		{"next frame: held until the frame counter moves",
			[](Actor &a) {
				a.QueueNextFrame();
				a.Update(0.1f);
				a.Update(0.1f);
				EXPECT_EQ(a.GetTweenCount(), 1u);
				++ScreenManagerFrameCounter;
				a.Update(0.1f);
				EXPECT_EQ(a.GetTweenCount(), 0u);
			}},
		{"the 52nd tween: one overflow report, last destination, one entry",
			[](Actor &a) {
				for (int i = 0; i < 51; ++i)
				{
					a.BeginTweening(1);
					a.DestTweenState().fX = static_cast<float>(i);
				}
				ScriptErrorCatcher catcher;
				a.BeginTweening(1);
				EXPECT_EQ(catcher.GetErrorCount(), 1);
				EXPECT_NE(catcher.GetFirstError().find("Tween overflow"), std::string::npos);
				EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 50);
				EXPECT_EQ(a.GetTweenCount(), 1u);
			}},
		{"hurry 2 with 1 s left: 2 s left, same progress",
			[](Actor &a) {
				a.BeginTweening(2);
				a.DestTweenState().fX = 100;
				a.Update(1);
				a.HurryTweening(2);
				EXPECT_FLOAT_EQ(a.GetTweenTimeLeft(), 2);
				EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 50);
				a.Update(1);
				EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 75);
			}},
		{"hibernate 0.5 under a 0.75 s update: the queue advances 0.25 s",
			[](Actor &a) {
				a.SetHibernate(0.5f);
				a.BeginTweening(1);
				a.DestTweenState().fX = 100;
				a.Update(0.75f);
				EXPECT_FLOAT_EQ(a.GetHibernate(), 0);
				EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 25);
			}},
		{"curves ease the progress",
			[](Actor &a) {
				a.BeginTweening(1, TWEEN_DECELERATE);
				a.DestTweenState().fX = 100;
				a.Update(0.5f);
				EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 75);
			}},
		{"a negative step runs the front tween backwards",
			[](Actor &a) {
				a.BeginTweening(1);
				a.DestTweenState().fX = 100;
				a.Update(0.5f);
				a.UpdateTweening(-0.25f);
				EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 25);
			}},
		{"stop keeps the current state, finish jumps to the last destination",
			[](Actor &a) {
				a.BeginTweening(1);
				a.DestTweenState().fX = 100;
				a.Update(0.5f);
				a.StopTweening();
				EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 50);
				a.BeginTweening(1);
				a.DestTweenState().fX = 10;
				a.BeginTweening(1);
				a.DestTweenState().fX = 20;
				a.FinishTweening();
				EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 20);
				EXPECT_FALSE(a.IsTweening());
			}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.szName);
		Actor actor;
		c.run(actor);
	}
}

TEST_F(ActorTweenTest, FinishingAFrameLeavesEachChildAtItsLastDestination)
{
	ActorFrame frame;
	Actor a, b;
	frame.AddChild(&a);
	frame.AddChild(&b);
	a.BeginTweening(1);
	a.DestTweenState().fX = 5;
	b.BeginTweening(1);
	b.DestTweenState().fY = 7;
	b.BeginTweening(1);
	b.DestTweenState().fY = 9;
	frame.FinishTweening();
	EXPECT_FLOAT_EQ(a.GetCurrentState().fX, 5);
	EXPECT_FLOAT_EQ(b.GetCurrentState().fY, 9);
	EXPECT_FALSE(b.IsTweening());
}

TEST_F(ActorTweenTest, QueuedFunctionsRunWhenTheirTweenStarts)
{
	Actor actor;
	LuaReference fn;
	fn.EvaluateExpression("function(self) ran = (ran or 0) + 1; self:x(3) end");
	actor.BeginTweening(1);
	actor.QueueFunction(fn);
	actor.Update(0.5f);
	EXPECT_EQ(Run("assert(ran == nil)"), "");
	actor.Update(0.6f);
	EXPECT_EQ(Run("assert(ran == 1)"), "");
	EXPECT_FLOAT_EQ(actor.GetCurrentState().fX, 3);
}
