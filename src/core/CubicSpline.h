#pragma once
// A one-dimensional cubic spline through a list of points; t counts in points
// (t = 0 is the first point). Whether the spline is looped is not stored: every
// solve and evaluation is told by its caller.

#include <cstddef>
#include <vector>

struct CubicSplinePoint
{
	float a = 0; // the point's value
	// Coefficients of the segment starting here: a + b*f + c*f^2 + d*f^3.
	float b = 0, c = 0, d = 0;
};

// x - y, taken the short way round a circle of size `extent` (0: no wrapping).
float WrappedDifference(float x, float y, float extent);

class CubicSpline
{
public:
	void solve_natural();
	void solve_periodic();
	// Straight segments from point to point (and from the last back to the first).
	void solve_linear();
	// Settles splines of at most two points and flat splines; true when no more
	// solving is needed.
	bool solve_trivial();

	float evaluate(float t, bool loop) const;
	float evaluate_derivative(float t, bool loop) const;
	float evaluate_second_derivative(float t, bool loop) const;
	float evaluate_third_derivative(float t, bool loop) const;

	// An index at or beyond the point count is fatal.
	void set_point(size_t index, float value);
	void set_coefficients(size_t index, float b, float c, float d);
	void get_coefficients(size_t index, float &b, float &c, float &d) const;
	void set_point_full(size_t index, float a, float b, float c, float d);
	void get_point_full(size_t index, float &a, float &b, float &c, float &d) const;
	void set_size(size_t count);
	size_t get_size() const { return m_points.size(); }
	bool empty() const { return m_points.empty(); }

	float m_spatial_extent = 0;

private:
	// The point and the fraction of its segment that t falls on; at least one point.
	void locate(float t, bool loop, size_t &index, float &fraction) const;
	void fill_coefficients(const std::vector<float> &slopes);
	void check_index(size_t index) const;

	std::vector<CubicSplinePoint> m_points;
};
