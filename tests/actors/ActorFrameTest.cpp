// Frames: update rate, loading children and lights from nodes, sorting,
// child lists and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ActorFrame.h"
#include "ActorUtil.h"
#include "LuaScript.h"
#include "ManagerFixtures.h"
#include "XNode.h"
#include "XmlToLua.h"

namespace
{
	class ActorFrameTest : public TestSupport::LuaManagersFixture
	{
	protected:
		void SetUp() override
		{
			LuaManagersFixture::SetUp();
			// Copies deep-copy the actors' tables through the scripts' DeepCopy.
			ASSERT_EQ(Run("function DeepCopy(src, dest) for k, v in pairs(src) do dest[k] = v end return dest end"), "");
		}
	};

	// Notes the steps its update receives.
	class StepActor : public Actor
	{
	public:
		float fLastStep = -1;
		void UpdateInternal(float f) override
		{
			fLastStep = f;
			Actor::UpdateInternal(f);
		}
	};
}

TEST_F(ActorFrameTest, UpdateRateScalesTheChildrensStepsAndRefusesRatesNotAboveZero)
{
	ActorFrame frame;
	StepActor child;
	frame.AddChild(&child);
	frame.SetUpdateRate(0.5f);
	frame.Update(0.1f);
	EXPECT_FLOAT_EQ(child.fLastStep, 0.05f);
	for (float f : {0.0f, -2.0f, std::nanf("")})
	{
		frame.SetUpdateRate(f);
		EXPECT_FLOAT_EQ(frame.GetUpdateRate(), 0.5f) << f;
	}
}

TEST_F(ActorFrameTest, UpdateRateAttributeNotAboveZeroLeavesTheRateAtOne)
{
	for (const char *szRate : {"-1", "0", "nan"})
	{
		XNode node("Frame");
		node.AppendAttr("UpdateRate", szRate);
		ActorFrame frame;
		frame.LoadFromNode(&node);
		EXPECT_FLOAT_EQ(frame.GetUpdateRate(), 1.0f) << szRate;
		StepActor child;
		frame.AddChild(&child);
		frame.Update(0.1f); // a negative step would end the program
		EXPECT_FLOAT_EQ(child.fLastStep, 0.1f) << szRate;
	}
}

TEST_F(ActorFrameTest, LightColourTexts)
{
	struct Case
	{
		const char *szText;
		RageColor expected;
	} cases[] = {
		{"0.5,0.5,0.5", {0.5f, 0.5f, 0.5f, 1}},
		{"0.1,0.2,0.3,0.4", {0.1f, 0.2f, 0.3f, 0.4f}},
		{"#FF800040", {1, 128 / 255.0f, 0, 64 / 255.0f}},
		{"#FF8000", {1, 128 / 255.0f, 0, 1}},
		{"orange", {1, 1, 1, 1}},
		{"", {1, 1, 1, 1}},
	};
	for (const Case &c : cases)
	{
		const RageColor got = ActorFrame::ParseLightColor(c.szText);
		EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.szText;
		EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.szText;
		EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.szText;
		EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.szText;
	}
}

TEST_F(ActorFrameTest, LightingAttributeDecidesTheOverride)
{
	XNode absent("Frame");
	ActorFrame a;
	a.LoadFromNode(&absent);
	EXPECT_FALSE(a.GetOverrideLighting());
	XNode off("Frame");
	off.AppendAttr("Lighting", "0");
	ActorFrame b;
	b.LoadFromNode(&off);
	EXPECT_TRUE(b.GetOverrideLighting());
	EXPECT_FALSE(b.GetLighting());
}

TEST_F(ActorFrameTest, ChildrenComeFromTheChildrenNodeElseFromNumberedNodes)
{
	XNode numbered("Frame");
	numbered.AppendChild("1")->AppendAttr("Class", "Actor");
	numbered.AppendChild("2")->AppendAttr("Class", "Actor");
	numbered.AppendChild("Extra")->AppendAttr("Class", "Actor");
	ActorFrameAutoDeleteChildren a;
	a.LoadFromNode(&numbered);
	EXPECT_EQ(a.GetNumChildren(), 2);

	XNode withList("Frame");
	XNode *pList = withList.AppendChild("children");
	for (const char *sz : {"a", "b", "c"})
		pList->AppendChild(sz)->AppendAttr("Class", "Actor");
	withList.AppendChild("1")->AppendAttr("Class", "Actor");
	ActorFrameAutoDeleteChildren b;
	b.LoadFromNode(&withList);
	EXPECT_EQ(b.GetNumChildren(), 3);
	EXPECT_EQ(b.GetChildren()[0]->GetParent(), &b);
}

TEST_F(ActorFrameTest, AutoDeleteFrameFromXmlRunsInitSortsAndDraws)
{
	XNode node("Frame");
	node.AppendAttr("Class", "ActorFrame");
	node.AppendAttr("InitCommand", "x,12");
	XNode *pFirst = node.AppendChild("1");
	pFirst->AppendAttr("Class", "Actor");
	pFirst->AppendAttr("Name", "late");
	pFirst->AppendAttr("InitCommand", "draworder,5");
	XNode *pSecond = node.AppendChild("2");
	pSecond->AppendAttr("Class", "Actor");
	pSecond->AppendAttr("Name", "early");
	pSecond->AppendAttr("InitCommand", "draworder,1");
	ConvertXmlAttributesToLua(&node, "test");

	std::unique_ptr<Actor> pActor(ActorUtil::LoadFromNode(&node, nullptr));
	auto *pFrame = dynamic_cast<ActorFrameAutoDeleteChildren *>(pActor.get());
	ASSERT_NE(pFrame, nullptr);
	EXPECT_FLOAT_EQ(pFrame->GetCurrentState().fX, 12);
	ASSERT_EQ(pFrame->GetNumChildren(), 2);
	EXPECT_EQ(pFrame->GetChildren()[0]->GetName(), "early");
	EXPECT_EQ(pFrame->GetChild("late"), pFrame->GetChildren()[1]);
}

TEST_F(ActorFrameTest, SortsByDrawOrderStablyAndMovesChildren)
{
	ActorFrame frame;
	Actor a, b, c;
	a.SetDrawOrder(5);
	b.SetDrawOrder(1);
	c.SetDrawOrder(5);
	for (Actor *p : {&a, &b, &c})
		frame.AddChild(p);
	frame.SortByDrawOrder();
	EXPECT_EQ(frame.GetChildren(), (std::vector<Actor *>{&b, &a, &c}));
	frame.MoveToHead(&c);
	EXPECT_EQ(frame.GetChildren(), (std::vector<Actor *>{&c, &b, &a}));
	frame.MoveToTail(&c);
	EXPECT_EQ(frame.GetChildren(), (std::vector<Actor *>{&b, &a, &c}));
	Actor stranger;
	frame.RemoveChild(&stranger);
	EXPECT_EQ(frame.GetNumChildren(), 3);
}

TEST_F(ActorFrameTest, OnlyOwningFramesCopyTheirChildren)
{
	ActorFrame plain;
	Actor child;
	plain.AddChild(&child);
	std::unique_ptr<Actor> pPlainCopy(plain.Copy());
	EXPECT_EQ(static_cast<ActorFrame *>(pPlainCopy.get())->GetNumChildren(), 0);

	ActorFrameAutoDeleteChildren owning;
	Actor *pFirst = new Actor;
	pFirst->SetName("first");
	owning.AddChild(pFirst);
	owning.AddChild(new Actor);
	std::unique_ptr<Actor> pCopy(owning.Copy());
	auto *pCopied = dynamic_cast<ActorFrameAutoDeleteChildren *>(pCopy.get());
	ASSERT_NE(pCopied, nullptr);
	ASSERT_EQ(pCopied->GetNumChildren(), 2);
	EXPECT_EQ(pCopied->GetChildren()[0]->GetName(), "first");
	EXPECT_NE(pCopied->GetChildren()[0], pFirst);
	EXPECT_EQ(pCopied->GetChildren()[0]->GetParent(), pCopied);
}
