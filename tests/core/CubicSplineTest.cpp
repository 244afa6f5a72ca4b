#include "CubicSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{
	CubicSpline MakeSpline(std::initializer_list<float> values, float extent = 0)
	{
		CubicSpline spline;
		spline.m_spatial_extent = extent;
		spline.set_size(values.size());
		size_t i = 0;
		for (float v : values)
			spline.set_point(i++, v);
		return spline;
	}

	float Slope(const CubicSpline &spline, size_t i)
	{
		float b, c, d;
		spline.get_coefficients(i, b, c, d);
		return b;
	}

	std::vector<CubicSplinePoint> AllPoints(const CubicSpline &spline)
	{
		std::vector<CubicSplinePoint> points(spline.get_size());
		for (size_t i = 0; i < points.size(); ++i)
			spline.get_point_full(i, points[i].a, points[i].b, points[i].c, points[i].d);
		return points;
	}
}

TEST(WrappedDifference, TakesTheShortWayRound)
{
	const struct
	{
		float x, y, extent, result;
	} cases[] = {
		{1, 0, 0, 1},
		{1, 0, 2, -1}, // plain 1 ties |plus| and loses
		{0.2f, 6.0f, 2 * float(M_PI), 0.2f - (6.0f - 2 * float(M_PI))},
		{10, 350, 360, 20},
		{350, 10, 360, -20},
		{30, 10, 360, 20},
	};
	for (const auto &c : cases)
		EXPECT_NEAR(WrappedDifference(c.x, c.y, c.extent), c.result, 1e-5f) << c.x << " " << c.y << " " << c.extent;
}

TEST(CubicSpline, TrivialSplines)
{
	CubicSpline empty;
	empty.solve_natural();
	EXPECT_EQ(empty.evaluate(3, false), 0);
	EXPECT_EQ(empty.evaluate_third_derivative(3, true), 0);

	CubicSpline one = MakeSpline({7});
	one.set_coefficients(0, 1, 2, 3);
	one.solve_periodic();
	for (float t : {-5.f, 0.f, 0.5f, 9.f})
	{
		EXPECT_EQ(one.evaluate(t, false), 7);
		EXPECT_EQ(one.evaluate_derivative(t, true), 0);
	}

	CubicSpline two = MakeSpline({0, 10});
	two.solve_periodic();
	EXPECT_FLOAT_EQ(two.evaluate(0.5f, true), 5);
	EXPECT_FLOAT_EQ(two.evaluate(1.5f, true), 5);
	EXPECT_FLOAT_EQ(two.evaluate(1, true), 10);
	EXPECT_FLOAT_EQ(two.evaluate(3, false), 10);
	EXPECT_FLOAT_EQ(two.evaluate(-2, false), 0);

	CubicSpline flat = MakeSpline({1, 1, 1, 1});
	flat.set_coefficients(2, 5, 5, 5);
	flat.solve_natural();
	for (const CubicSplinePoint &p : AllPoints(flat))
	{
		EXPECT_EQ(p.b, 0);
		EXPECT_EQ(p.c, 0);
		EXPECT_EQ(p.d, 0);
	}
	EXPECT_EQ(flat.evaluate(2.5f, false), 1);

	CubicSpline wrapped = MakeSpline({6.0f, 0.2f}, 2 * float(M_PI));
	wrapped.solve_natural();
	EXPECT_NEAR(Slope(wrapped, 0), 0.4832f, 1e-4f);
}

TEST(CubicSpline, NaturalSolve)
{
	CubicSpline spline = MakeSpline({0, 1, 0});
	spline.solve_natural();
	EXPECT_FLOAT_EQ(Slope(spline, 0), 1.5f);
	EXPECT_NEAR(Slope(spline, 1), 0, 1e-6f);
	EXPECT_FLOAT_EQ(Slope(spline, 2), -1.5f);
	float b, c, d;
	spline.get_coefficients(0, b, c, d);
	EXPECT_NEAR(c, 0, 1e-6f);
	EXPECT_FLOAT_EQ(d, -0.5f);

	EXPECT_FLOAT_EQ(spline.evaluate(0.5f, false), 0.6875f);
	for (float t : {2.f, 2.5f, 100.f})
	{
		EXPECT_NEAR(spline.evaluate(t, false), 0, 1e-6f);
		EXPECT_FLOAT_EQ(spline.evaluate_derivative(t, false), -1.5f);
		EXPECT_FLOAT_EQ(spline.evaluate_second_derivative(t, false), 3);
	}
	// Before the start: the first segment extended backwards, then the first value.
	EXPECT_FLOAT_EQ(spline.evaluate(-0.5f, false), 1.5f * -0.5f - 0.5f * -0.125f);
	EXPECT_EQ(spline.evaluate(-1, false), 0);
	EXPECT_EQ(spline.evaluate(-7, false), 0);
}

TEST(CubicSpline, NaturalSolveWithExtentDoesNotWrapValues)
{
	CubicSpline spline = MakeSpline({350, 10, 30}, 360);
	spline.solve_natural();
	for (size_t i = 0; i < 3; ++i)
		EXPECT_FLOAT_EQ(Slope(spline, i), 20) << i;
	EXPECT_FLOAT_EQ(spline.evaluate(0.5f, false), 360);
}

TEST(CubicSpline, PeriodicSolve)
{
	CubicSpline three = MakeSpline({0, 1, 0});
	three.solve_periodic();
	EXPECT_FLOAT_EQ(Slope(three, 0), 1);
	EXPECT_NEAR(Slope(three, 1), 0, 1e-6f);
	EXPECT_FLOAT_EQ(Slope(three, 2), -1);

	CubicSpline four = MakeSpline({0, 1, 0, -1});
	four.solve_periodic();
	const float slopes[] = {1.5f, 0, -1.5f, 0};
	for (size_t i = 0; i < 4; ++i)
		EXPECT_NEAR(Slope(four, i), slopes[i], 1e-6f) << i;
	EXPECT_FLOAT_EQ(four.evaluate(4.25f, true), four.evaluate(0.25f, true));
	EXPECT_FLOAT_EQ(four.evaluate(-0.5f, true), four.evaluate(3.5f, true));
	EXPECT_NEAR(four.evaluate(3.5f, true), -0.6875f, 1e-6f);
}

TEST(CubicSpline, LinearSolve)
{
	CubicSpline spline = MakeSpline({0, 4, 2});
	spline.solve_linear();
	EXPECT_FLOAT_EQ(spline.evaluate(0.5f, false), 2);
	EXPECT_FLOAT_EQ(spline.evaluate(1.5f, false), 3);
	EXPECT_FLOAT_EQ(spline.evaluate(2.5f, true), 1); // closing segment back to 0
	EXPECT_EQ(spline.evaluate_second_derivative(0.5f, false), 0);
}

TEST(CubicSpline, OutOfRangeTStaysInsideThePoints)
{
	CubicSpline spline = MakeSpline({0, 1, 0, -1});
	spline.solve_periodic();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	const float justBelow = std::nextafter(0.0f, -1.0f);
	for (bool loop : {false, true})
	{
		for (float t : {nan, inf, -inf, 3e9f, -3e9f, justBelow, std::nextafter(4.0f, 0.0f)})
		{
			const float value = spline.evaluate(t, loop);
			EXPECT_TRUE(std::isfinite(value)) << t << " loop " << loop;
			EXPECT_TRUE(std::isfinite(spline.evaluate_third_derivative(t, loop)));
		}
	}
	EXPECT_EQ(spline.evaluate(3e9f, false), -1);
	EXPECT_NEAR(spline.evaluate(justBelow, true), 0, 1e-5f);
}

TEST(CubicSpline, FactorCacheEvictionGivesTheSameCoefficients)
{
	CubicSpline spline = MakeSpline({0, 3, 1});
	spline.solve_natural();
	const auto before = AllPoints(spline);
	for (size_t n = 3; n <= 19; ++n)
	{
		CubicSpline other;
		other.set_size(n);
		for (size_t i = 0; i < n; ++i)
			other.set_point(i, float(i % 3));
		other.solve_natural();
	}
	spline.solve_natural();
	const auto after = AllPoints(spline);
	for (size_t i = 0; i < before.size(); ++i)
	{
		EXPECT_EQ(before[i].b, after[i].b);
		EXPECT_EQ(before[i].c, after[i].c);
		EXPECT_EQ(before[i].d, after[i].d);
	}
}

TEST(CubicSplineDeathTest, BadIndexIsFatal)
{
	CubicSpline spline = MakeSpline({1, 2});
	EXPECT_DEATH(spline.set_point(2, 0), "CubicSpline::set_point requires the index to be less than the number of points.");
	EXPECT_DEATH(spline.set_coefficients(5, 0, 0, 0), "CubicSpline: point index must be less than the number of points.");
}
