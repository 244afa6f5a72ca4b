#include "LuaTestFixture.h"

#include "LuaExpressionTransform.h"

namespace
{
class LuaExpressionTransformTest : public LuaFixture
{
protected:
	void SetUp() override
	{
		LuaFixture::SetUp();
		ASSERT_EQ(Run("calls = 0\n"
			      "function place(self, offset, index, count)\n"
			      "  calls = calls + 1\n"
			      "  self:x(offset * 10 + index):y(count)\n"
			      "end\n"
			      "function tweened(self, offset, index, count)\n"
			      "  calls = calls + 1\n"
			      "  self:x(1):linear(0.5):x(100)\n"
			      "end"),
			  "");
	}
	void Use(const char *szFunction)
	{
		LuaReference ref;
		ref.EvaluateExpression(szFunction);
		m_Transform.SetFunction(ref);
	}
	static int Calls() { return std::stoi(Eval("calls")); }

	LuaExpressionTransform m_Transform;
};
} // namespace

TEST_F(LuaExpressionTransformTest, BlendsBetweenCachedPlaces)
{
	Use("place");
	struct Case
	{
		int iSubdivisions;
		float fOffset;
		float fExpectedX;
		int iExpectedCalls;
	};
	const Case aCases[] = {
		{1, 2.0f, 21.0f, 1},   // exactly a cached place
		{1, 2.25f, 23.5f, 2},  // 2.0 and 3.0, a quarter of the way
		{1, -0.5f, -4.0f, 2},  // -1.0 and 0.0, half-way
		{4, 2.25f, 23.5f, 1},  // a place of its own with four subdivisions
	};
	for (const Case &c : aCases)
	{
		m_Transform.ClearCache();
		m_Transform.SetNumSubdivisions(c.iSubdivisions);
		ASSERT_EQ(Run("calls = 0"), "");
		Actor actor;
		m_Transform.TransformActorCached(actor, 1, 8, c.fOffset);
		EXPECT_FLOAT_EQ(actor.GetCurrentState().fX, c.fExpectedX) << c.fOffset;
		EXPECT_FLOAT_EQ(actor.GetCurrentState().fY, 8.0f);
		EXPECT_EQ(Calls(), c.iExpectedCalls) << c.fOffset;
	}
}

TEST_F(LuaExpressionTransformTest, CacheIgnoresTheItemCount)
{
	Use("place");
	EXPECT_FLOAT_EQ(m_Transform.GetCachedTransform(0, 5, 1.0f).fY, 5.0f);
	EXPECT_FLOAT_EQ(m_Transform.GetCachedTransform(0, 7, 1.0f).fY, 5.0f);
	EXPECT_EQ(Calls(), 1);
	Actor actor;
	m_Transform.TransformActorCached(actor, 0, 9, 1.0f);
	EXPECT_EQ(Calls(), 1);
}

TEST_F(LuaExpressionTransformTest, TweeningFunctionCachesTheEndState)
{
	Use("tweened");
	EXPECT_FLOAT_EQ(m_Transform.GetCachedTransform(0, 1, 0.0f).fX, 100.0f);

	// Applied to a tweening actor, the destination is its last tween.
	Actor actor;
	actor.BeginTweening(1);
	m_Transform.TransformActorCached(actor, 0, 1, 0.0f);
	EXPECT_FLOAT_EQ(actor.GetCurrentState().fX, 0.0f);
	EXPECT_FLOAT_EQ(actor.DestTweenState().fX, 100.0f);
}

TEST_F(LuaExpressionTransformTest, DirectTransformSkipsTheCache)
{
	Use("place");
	Actor actor;
	m_Transform.TransformActor(actor, 2, 3, 0.5f);
	m_Transform.TransformActor(actor, 2, 3, 0.5f);
	EXPECT_FLOAT_EQ(actor.GetCurrentState().fX, 7.0f);
	EXPECT_EQ(Calls(), 2);
}

TEST_F(LuaExpressionTransformTest, ErrorInTheFunctionIsReported)
{
	RecordingSubscriber errors("ScriptError");
	Use("function(self) self:x(3) error('layout failed') end");
	EXPECT_FLOAT_EQ(m_Transform.GetCachedTransform(0, 1, 0.0f).fX, 3.0f);
	ASSERT_EQ(errors.m_vsMessages.size(), 1u);
	EXPECT_EQ(errors.m_vsMessages[0].rfind("Lua error in Transform function: ", 0), 0u);
}
