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
