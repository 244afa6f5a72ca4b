// Commands, messages and the update function of actors and frames.
#include <gtest/gtest.h>

#include <string>

#include "ActorFrame.h"
#include "LuaScript.h"
#include "ManagerFixtures.h"
#include "MessageManager.h"
#include "XNode.h"
#include "XmlToLua.h"

namespace
{
	class ActorCommandTest : public TestSupport::LuaManagersFixture
	{
	protected:
		// A command adding one to the global counter named, and storing the
		// parameter "value" in "<name>_value".
		static AutoPtrCopyOnWrite<LuaReference> Counting(const std::string &sGlobal)
		{
			AutoPtrCopyOnWrite<LuaReference> cmd(new LuaReference);
			cmd->EvaluateExpression("function(self, params) " + sGlobal + " = (" + sGlobal + " or 0) + 1; " +
				sGlobal + "_value = params and params.value end");
			return cmd;
		}
		static std::string Global(const std::string &sName) { return Run("return tostring(" + sName + ")"); }
	};
}

TEST_F(ActorCommandTest, MessageCommandAttributeSubscribesAndABroadcastRunsIt)
{
	XNode node("Actor");
	node.AppendAttr("XMessageCommand", "x,1");
	ConvertXmlAttributesToLua(&node, "test");
	Actor actor;
	actor.LoadFromNode(&node);
	EXPECT_TRUE(actor.HasCommand("X"));
	actor.AddCommand("XMessage", Counting("hits"));

	Message msg("X");
	msg.SetParam("value", 42);
	MESSAGEMAN->Broadcast(msg);
	EXPECT_EQ(Run("assert(hits == 1 and hits_value == 42)"), "");
	actor.PlayCommand("X");
	EXPECT_EQ(Run("assert(hits == 2)"), "") << "playing it by name runs it too";
}

TEST_F(ActorCommandTest, FrameRunsABroadcastOnceButHandsADirectMessageToEveryDescendant)
{
	ActorFrame frame, inner;
	Actor leaf;
	frame.AddChild(&inner);
	inner.AddChild(&leaf);
	frame.AddCommand("PingMessage", Counting("frameHits"));
	inner.AddCommand("Ping", Counting("innerHits"));
	leaf.AddCommand("Ping", Counting("leafHits"));

	MESSAGEMAN->Broadcast("Ping");
	EXPECT_EQ(Run("assert(frameHits == 1 and innerHits == nil and leafHits == nil)"), "");
	frame.HandleMessage(Message("Ping"));
	EXPECT_EQ(Run("assert(frameHits == 2 and innerHits == 1 and leafHits == 1)"), "");
}

TEST_F(ActorCommandTest, CommandDefinedTwiceIsReportedOnceAndTheSecondKept)
{
	Actor actor;
	ScriptErrorCatcher catcher;
	actor.AddCommand("On", Counting("first"), true);
	actor.AddCommand("On", Counting("second"), true);
	EXPECT_EQ(catcher.GetErrorCount(), 1);
	EXPECT_NE(catcher.GetFirstError().find("'s command 'On' defined twice"), std::string::npos);
	actor.PlayCommand("On");
	EXPECT_EQ(Run("assert(first == nil and second == 1)"), "");
}

TEST_F(ActorCommandTest, PropagatingFrameHandsCommandsToItsChildrenOnly)
{
	ActorFrame frame;
	Actor a, b;
	frame.AddChild(&a);
	frame.AddChild(&b);
	frame.SetPropagateCommands(true);
	LuaReference cmd;
	cmd.EvaluateExpression("function(self) runs = (runs or 0) + 1; self:x(9) end");
	frame.RunCommands(cmd);
	EXPECT_EQ(Run("assert(runs == 2)"), "");
	EXPECT_FLOAT_EQ(frame.GetCurrentState().fX, 0);
	EXPECT_FLOAT_EQ(b.GetCurrentState().fX, 9);
}

TEST_F(ActorCommandTest, BrokenCommandsAndUpdateFunctionsAreReportedAndTheActorGoesOn)
{
	Actor actor;
	ScriptErrorCatcher catcher;
	LuaReference nothing;
	actor.RunCommands(nothing);
	AutoPtrCopyOnWrite<LuaReference> failing(new LuaReference);
	failing->EvaluateExpression("function() error('boom') end");
	actor.AddCommand("Bad", failing);
	actor.PlayCommand("Bad");
	actor.SetUpdateFunction(*failing);
	actor.Update(0.1f);
	EXPECT_EQ(catcher.GetErrorCount(), 3);
}

TEST_F(ActorCommandTest, UpdateFunctionCanWaitForAChange)
{
	Actor actor;
	LuaReference fn;
	fn.EvaluateExpression("function(self, dt) calls = (calls or 0) + 1; lastDt = dt end");
	actor.SetUpdateFunction(fn);
	actor.SetUpdateOnlyOnTweenStateChange(true);
	actor.Update(0.25f);
	actor.Update(0.25f);
	EXPECT_EQ(Run("assert(calls == 1 and lastDt == 0.25)"), "");
	actor.DestTweenState().fX = 3;
	actor.Update(0.25f);
	EXPECT_EQ(Run("assert(calls == 2)"), "");
}
