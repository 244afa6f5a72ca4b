#include "CubicSplineN.h"
#include "CoreLuaFixture.h"

#include <gtest/gtest.h>

TEST(CubicSplineN, TweenCountsAndBlends)
{
	const auto make = [](size_t size, float base) {
		CubicSplineN spline;
		spline.set_dimension(1);
		spline.set_size(size);
		for (size_t i = 0; i < size; ++i)
			spline.set_point(i, {base + float(i)});
		return spline;
	};
	const CubicSplineN two = make(2, 0), six = make(6, 100);
	const struct
	{
		const CubicSplineN &from, &to;
		float fraction;
		size_t count;
		std::vector<float> values; // point values at t = 0, 1, ...
	} cases[] = {
		{two, six, 0.25f, 3, {25, 26, 102}},
		{six, two, 0.25f, 5, {75, 76, 102, 103, 104}},
		{two, six, 1.0f, 6, {100, 101, 102, 103, 104, 105}},
		{two, six, 3.0f, 6, {}},
		{two, six, -1.0f, 2, {}},
	};
	for (const auto &c : cases)
	{
		CubicSplineN result;
		result.set_dimension(1);
		result.tween(c.from, c.to, c.fraction);
		EXPECT_EQ(result.get_size(), c.count) << c.fraction;
		EXPECT_TRUE(result.get_dirty());
		for (size_t i = 0; i < c.values.size(); ++i)
		{
			std::vector<float> v;
			result.evaluate(float(i), v);
			EXPECT_FLOAT_EQ(v[0], c.values[i]) << c.fraction << " point " << i;
		}
	}

	CubicSplineN a = make(2, 0), b = make(2, 0);
	b.set_loop(true);
	b.set_polygonal(true);
	CubicSplineN result;
	result.set_dimension(1);
	result.tween(a, b, 0.49f);
	EXPECT_FALSE(result.get_loop());
	result.tween(a, b, 0.5f);
	EXPECT_TRUE(result.get_loop());
	EXPECT_TRUE(result.get_polygonal());

	// Tweening into one of its own sources works on a copy.
	a.tween(a, make(2, 10), 0.5f);
	std::vector<float> v;
	a.evaluate(1, v);
	EXPECT_FLOAT_EQ(v[0], 6);
}

TEST(CubicSplineN, ThreeDimensionalEvaluation)
{
	CubicSplineN spline;
	spline.set_dimension(3);
	spline.set_size(2);
	spline.set_point(0, {0, 0, 0});
	spline.set_point(1, {2, 4, 6});
	spline.solve();
	EXPECT_FALSE(spline.get_dirty());
	Vector3 p, d;
	spline.evaluate(0.5f, p);
	spline.evaluate_derivative(0.5f, d);
	EXPECT_FLOAT_EQ(p.y, 2);
	EXPECT_FLOAT_EQ(d.z, 6);
}

TEST(CubicSplineNDeathTest, PreconditionsAreFatal)
{
	CubicSplineN two;
	two.set_dimension(2);
	two.set_size(1);
	Vector3 out;
	EXPECT_DEATH(two.evaluate(0, out), "Assertion 'm_splines.size\\(\\) == 3' failed");
	EXPECT_DEATH(two.set_point(0, {1}), "CubicSplineN::set_point requires the passed point to be the same dimension");
	EXPECT_DEATH(two.set_spatial_extent(2, 1), "CubicSplineN: index of spline to set extent of is out of range.");
	CubicSplineN three;
	three.set_dimension(3);
	EXPECT_DEATH(two.tween(two, three, 0.5f), "Cannot tween splines of different dimensions.");
}

using CubicSplineNLua = CoreLua;

TEST_F(CubicSplineNLua, NewSplineState)
{
	EXPECT_EQ(Run("local s = create_spline() return table.concat({s:get_dimension(), s:get_size(), tostring(s:empty()),"
	              " tostring(s:get_dirty()), tostring(s:get_loop()), tostring(s:get_polygonal()), #s:evaluate(0)}, ' ')"),
	          "0 0 true true false false 0");
}

TEST_F(CubicSplineNLua, SolvesAndEvaluates)
{
	EXPECT_EQ(Run("local s = create_spline():set_dimension(1):set_size(3)"
	              " s:set_point(1, {0}):set_point(2, {1}):set_point(3, {0})"
	              " return string.format('%.4f %g', s:solve():evaluate(0.5)[1], s:get_max_t())"),
	          "0.6875 2");
	EXPECT_EQ(Run("local s = create_spline():set_dimension(1):set_size(5):set_loop(true) return s:get_max_t()"), "5");
	EXPECT_EQ(Run("local s = create_spline():set_dimension(1):set_size(5) return s:get_max_t()"), "4");
	EXPECT_EQ(Run("return create_spline():get_max_t()"), "0");
}

TEST_F(CubicSplineNLua, PointTablesArePaddedAndCut)
{
	EXPECT_EQ(Run("local s = create_spline():set_dimension(3):set_size(4):set_polygonal(true)"
	              " s:set_point(1, {1, 2}):solve() local v = s:evaluate(0)"
	              " local w = s:set_point(1, {1, 2, 3, 4}):set_dirty(true):solve():evaluate(0)"
	              " return table.concat(v, ',') .. ' ' .. table.concat(w, ',')"),
	          "1,2,0 1,2,3");
}

TEST_F(CubicSplineNLua, ScriptErrors)
{
	const std::string setup = "local s = create_spline():set_dimension(3):set_size(2) ";
	const std::pair<std::string, std::string> cases[] = {
		{"s:set_point(0, {1})", "Spline point index out of range."},
		{"s:set_point(3, {1})", "Spline point index out of range."},
		{"s:set_point(1, 5)", "Spline point must be a table."},
		{"s:set_coefficients(1, {1}, {2}, 3)", "Spline coefficient args must be three tables."},
		{"s:get_coefficients(9)", "Spline point index out of range."},
		{"s:set_spatial_extent(0, 1)", "Spline dimension index out of range."},
		{"s:get_spatial_extent(4)", "Spline dimension index out of range."},
		{"s:set_size(-1)", "A spline cannot have less than 0 points."},
		{"s:set_dimension(-1)", "A spline cannot have less than 0 dimensions."},
		{"s:set_dimension(4):set_point(1, {1})", "Spline point index out of range."},
		{"s:evaluate('x')", "number expected, got string)"},
	};
	for (const auto &[call, message] : cases)
	{
		const std::string result = Run(setup + call);
		EXPECT_TRUE(EndsWith(result, message)) << call << " gave " << result;
	}
	EXPECT_EQ(Run(setup + "pcall(s.set_size, s, -1) return s:get_size()"), "2");
}

TEST_F(CubicSplineNLua, HandSetCoefficientsSurviveOnlyAClearedDirtyFlag)
{
	const std::string setup = "local s = create_spline():set_dimension(3):set_size(2):solve()"
	                          " s:set_coefficients(1, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}) ";
	EXPECT_EQ(Run(setup + "local c = s:get_coefficients(1)"
	                      " return tostring(s:get_dirty()) .. ' ' .. table.concat(c[1], ',') .. ' ' .. table.concat(c[3], ',')"),
	          "true 1,2,3 7,8,9");
	EXPECT_EQ(Run(setup + "s:set_dirty(false):solve() return s:get_coefficients(1)[2][3]"), "6");
	EXPECT_EQ(Run(setup + "s:solve() return s:get_coefficients(1)[2][3]"), "0");
}

TEST_F(CubicSplineNLua, GrowingDimensionsKeepsSize)
{
	EXPECT_EQ(Run("local s = create_spline():set_dimension(2):set_size(3):set_dimension(3)"
	              " return s:get_size() .. ' ' .. s:evaluate(0.5)[3]"),
	          "3 0");
}

TEST_F(CubicSplineNLua, OwnedSplinesRefuseDestroyAndRedimension)
{
	CubicSplineN owned;
	owned.m_owned_by_actor = true;
	owned.set_dimension(3);
	lua_State *L = LUA->Get();
	owned.PushSelf(L);
	lua_setglobal(L, "owned");
	LUA->Release(L);
	EXPECT_TRUE(EndsWith(Run("owned:set_dimension(2)"), "This spline cannot be redimensioned because it is owned by an "
	                                                    "actor that relies on it having fixed dimensions."));
	EXPECT_TRUE(EndsWith(Run("owned:destroy()"),
	                     "This spline cannot be destroyed because it is owned by an actor that relies on it existing."));
	EXPECT_EQ(Run("return owned:get_dimension()"), "3");
	Run("owned = nil");
}

TEST_F(CubicSplineNLua, UseAfterDestroyIsAScriptError)
{
	const std::string result = Run("local s = create_spline() local t = s s:destroy() return t:get_size()");
	EXPECT_TRUE(EndsWith(result, "stale CubicSplineN referenced (object used but no longer exists)")) << result;
	EXPECT_TRUE(EndsWith(Run("local s = create_spline() s:destroy() s:destroy()"), "no longer exists)"));
}
