#include "CoreLuaFixture.h"
#include "RageBezier2D.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RageQuadratic, BezierAndCubicForms)
{
	RageQuadratic q;
	q.set_from_bezier(0, 0, 1, 1);
	EXPECT_FLOAT_EQ(q.m_fA, -2);
	EXPECT_FLOAT_EQ(q.m_fB, 3);
	EXPECT_FLOAT_EQ(q.m_fC, 0);
	EXPECT_FLOAT_EQ(q.m_fD, 0);
	EXPECT_FLOAT_EQ(q.evaluate(0.5f), 0.5f);
	EXPECT_FLOAT_EQ(q.get_slope(0.5f), 1.5f);
	float p[4];
	q.get_bezier(p[0], p[1], p[2], p[3]);
	const float controls[4] = {0, 0, 1, 1};
	for (int i = 0; i < 4; ++i)
		EXPECT_NEAR(p[i], controls[i], 1e-6f) << i;
	EXPECT_EQ(q.get_bezier_start(), 0);
	EXPECT_EQ(q.get_bezier_end(), 1);

	q.set_from_cubic(3, -1, 4, 2);
	const std::pair<float, float> samples[] = {{-1, 3}, {0, -1}, {1, 4}, {2, 2}};
	for (const auto &[t, v] : samples)
		EXPECT_NEAR(q.evaluate(t), v, 1e-5f) << t;
	q.set_from_cubic(5, 5, 5, 5);
	EXPECT_NEAR(q.evaluate(0.3f), 5, 1e-5f);
	EXPECT_NEAR(q.m_fA, 0, 1e-6f);
}

TEST(RageBezier2D, SolvesYForX)
{
	RageBezier2D ease;
	ease.set_from_bezier(0, 0, 0.42f, 0, 0.58f, 1, 1, 1);
	EXPECT_FLOAT_EQ(ease.evaluate_y_from_x(0.5f), 0.5f);
	EXPECT_NEAR(ease.evaluate_y_from_x(0.1f), 0.0197f, 1e-4f);
	EXPECT_NEAR(ease.evaluate_y_from_x(0.9f), 0.9803f, 1e-4f);

	// X(t) = t: no Newton step, and x outside [0, 1] extrapolates.
	RageBezier2D line;
	line.set_from_bezier(0, 0, 1 / 3.0f, 0, 2 / 3.0f, 1, 1, 1);
	for (float x : {0.25f, 0.75f, 1.5f})
		EXPECT_NEAR(line.evaluate_y_from_x(x), line.m_Y.evaluate(x), 1e-5f) << x;

	float x, y;
	RageBezier2D zero;
	zero.evaluate(0.5f, x, y);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);

	// A curve with X(1) = X(0) never converges and gives NaN, without hanging.
	RageBezier2D flat;
	flat.set_from_bezier(1, 0, 1, 0, 1, 1, 1, 1);
	EXPECT_TRUE(std::isnan(flat.evaluate_y_from_x(0.5f)));
}

using CurvesLua = CoreLua;

TEST_F(CurvesLua, CreateEvaluateAndViews)
{
	EXPECT_EQ(Run("local x, y = create_bezier():evaluate(0.5) return x .. ' ' .. y"), "0 0");
	EXPECT_EQ(Run("local b = create_bezier():set_from_bezier(0, 0, 0.42, 0, 0.58, 1, 1, 1)"
	              " return string.format('%.4f %.4f %.4f', b:evaluate_y_from_x(0.1), b:evaluate_y_from_x(0.5),"
	              " b:evaluate_y_from_x(0.9))"),
	          "0.0197 0.5000 0.9803");
	// A view changes its plane curve.
	EXPECT_EQ(Run("local b = create_bezier() b:get_x():set_from_bezier(1, 1, 1, 1) local x = b:evaluate(0.3) return x"),
	          "1");
	EXPECT_EQ(Run("local q = create_bezier():get_y():set_from_bezier(0, 0, 1, 1)"
	              " local p1, p2, p3, p4 = q:get_bezier()"
	              " return table.concat({q:evaluate(0.5), q:get_slope(0.5), q:get_bezier_start(), q:get_bezier_end(),"
	              " p1, p4}, ' ')"),
	          "0.5 1.5 0 1 0 1");
	EXPECT_EQ(Run("local q = create_bezier():get_x():set_from_bezier(0, 0, '0.5', 1) return q:get_bezier_end()"), "1");
	EXPECT_TRUE(EndsWith(Run("return tostring(create_bezier())").substr(0, 14), "RageBezier2D ("));
}

TEST_F(CurvesLua, BadArgumentsLeaveTheCurveUnchanged)
{
	const std::string result =
		Run("local q = create_bezier():get_x():set_from_bezier(1, 2, 3, 4)"
		    " local ok, err = pcall(q.set_from_bezier, q, 9, 9, 'x', 9)"
		    " return err .. ' | ' .. q:get_bezier_start()");
	EXPECT_NE(result.find("number expected, got string"), std::string::npos) << result;
	EXPECT_TRUE(EndsWith(result, " | 1")) << result;
	EXPECT_NE(Run("return RageBezier2D.evaluate(5, 1)").find("RageBezier2D expected"), std::string::npos);
}

TEST_F(CurvesLua, UseAfterDestroyIsAScriptError)
{
	const std::pair<std::string, std::string> cases[] = {
		{"local b = create_bezier() b:destroy() b:evaluate(0)", "stale RageBezier2D referenced"},
		{"local b = create_bezier() local x = b:get_x() b:destroy() x:evaluate(0)", "stale RageQuadratic referenced"},
		{"local b = create_bezier() b:destroy() b:destroy()", "stale RageBezier2D referenced"},
	};
	for (const auto &[code, message] : cases)
	{
		const std::string result = Run(code);
		EXPECT_NE(result.find(message), std::string::npos) << code << " gave " << result;
	}
}
