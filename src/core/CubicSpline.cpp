#include "CubicSpline.h"

#include "RageException.h"
#include "SplineFactorCache.h"

#include <cmath>
#include <cstdint>

float WrappedDifference(float x, float y, float extent)
{
	const float plain = x - y;
	if (extent == 0)
		return plain;
	const float plus = x - (y + extent);
	const float minus = x - (y - extent);
	if (std::fabs(plain) < std::fabs(plus) && std::fabs(plain) < std::fabs(minus))
		return plain;
	return std::fabs(plus) < std::fabs(minus) ? plus : minus;
}

bool CubicSpline::solve_trivial()
{
	const size_t n = m_points.size();
	if (n == 0)
		return true;
	if (n == 2)
	{
		m_points[0].b = WrappedDifference(m_points[1].a, m_points[0].a, m_spatial_extent);
		m_points[1].b = WrappedDifference(m_points[0].a, m_points[1].a, m_spatial_extent);
		for (CubicSplinePoint &p : m_points)
			p.c = p.d = 0;
		return true;
	}
	for (CubicSplinePoint &p : m_points)
		p.b = p.c = p.d = 0;
	if (n == 1)
		return true;
	for (const CubicSplinePoint &p : m_points)
	{
		if (!(p.a == m_points[0].a))
			return false;
	}
	return true;
}

void CubicSpline::solve_linear()
{
	if (solve_trivial())
		return;
	const size_t n = m_points.size();
	for (size_t i = 0; i + 1 < n; ++i)
		m_points[i].b = WrappedDifference(m_points[i + 1].a, m_points[i].a, m_spatial_extent);
	m_points[n - 1].b = WrappedDifference(m_points[0].a, m_points[n - 1].a, m_spatial_extent);
}

void CubicSpline::solve_natural()
{
	if (solve_trivial())
		return;
	const size_t n = m_points.size();
	const auto diff = [this](size_t i, size_t j) {
		return WrappedDifference(m_points[i].a, m_points[j].a, m_spatial_extent);
	};

	std::vector<float> r(n);
	r[0] = 3 * diff(1, 0);
	for (size_t i = 1; i + 1 < n; ++i)
		r[i] = 3 * diff(i + 1, i - 1);
	r[n - 1] = 3 * diff(n - 1, n - 2);

	std::vector<float> q(n), m;
	g_SplineFactorCache.factor_natural(q, m);

	for (size_t i = 1; i < n; ++i)
		r[i] -= m[i - 1] * r[i - 1];
	for (size_t k = 0; k + 1 < n; ++k)
	{
		const size_t i = n - 2 - k;
		r[i] -= m[n - 1 + k] * r[i + 1];
	}
	for (size_t i = 0; i < n; ++i)
		r[i] /= q[i];
	fill_coefficients(r);
}

void CubicSpline::solve_periodic()
{
	if (solve_trivial())
		return;
	const size_t n = m_points.size();
	const auto diff = [this](size_t i, size_t j) {
		return WrappedDifference(m_points[i].a, m_points[j].a, m_spatial_extent);
	};

	std::vector<float> r(n);
	r[0] = 3 * diff(1, n - 1);
	for (size_t i = 1; i + 1 < n; ++i)
		r[i] = 3 * diff(i + 1, i - 1);
	r[n - 1] = 3 * diff(0, n - 2);

	std::vector<float> q(n), m;
	g_SplineFactorCache.factor_periodic(q, m);

	for (size_t k = 0; k + 1 < n; ++k)
		r[k + 1] -= m[k] * r[k];
	for (size_t i = n - 2; i-- > 0;)
		r[i] -= m[2 * n - 4 - i] * r[i + 1];
	r[n - 1] -= m[2 * n - 3] * r[0];
	for (size_t i = 0; i + 1 < n; ++i)
		r[i] -= m[2 * n - 2 + i] * r[n - 1];
	for (size_t i = 0; i < n; ++i)
		r[i] /= q[i];
	fill_coefficients(r);
}

void CubicSpline::fill_coefficients(const std::vector<float> &slopes)
{
	const size_t n = m_points.size();
	const auto zeroIfNaN = [](float v) { return std::isnan(v) ? 0.0f : v; };
	for (size_t i = 0; i < n; ++i)
	{
		const size_t next = (i + 1) % n;
		const float e = WrappedDifference(m_points[next].a, m_points[i].a, m_spatial_extent);
		const float di = slopes[i], dn = slopes[next];
		m_points[i].b = zeroIfNaN(di);
		m_points[i].c = zeroIfNaN(3 * e - 2 * di - dn);
		m_points[i].d = zeroIfNaN(-2 * e + di + dn);
	}
}

void CubicSpline::locate(float t, bool loop, size_t &index, float &fraction) const
{
	const size_t n = m_points.size();
	index = 0;
	fraction = 0;
	if (std::isnan(t))
		return;
	if (loop)
	{
		float wrapped = std::fmod(t, float(n));
		if (wrapped < 0)
			wrapped += float(n);
		// An infinite t wraps to NaN; a t just below a multiple of n can round up to n.
		if (!(wrapped >= 0 && wrapped < float(n)))
			return;
		index = static_cast<size_t>(static_cast<uint64_t>(wrapped));
		fraction = wrapped - float(index);
		return;
	}
	if (t <= -2147483648.0f)
		return;
	if (t >= 2147483648.0f)
	{
		index = n - 1;
		return;
	}
	const int32_t i = static_cast<int32_t>(t);
	if (i < 0)
		return;
	if (static_cast<size_t>(i) + 1 < n)
	{
		index = static_cast<size_t>(i);
		fraction = t - float(i);
		return;
	}
	index = n - 1;
}

float CubicSpline::evaluate(float t, bool loop) const
{
	if (m_points.empty())
		return 0;
	size_t i;
	float f;
	locate(t, loop, i, f);
	const CubicSplinePoint &p = m_points[i];
	return p.a + p.b * f + p.c * f * f + p.d * f * f * f;
}

float CubicSpline::evaluate_derivative(float t, bool loop) const
{
	if (m_points.empty())
		return 0;
	size_t i;
	float f;
	locate(t, loop, i, f);
	const CubicSplinePoint &p = m_points[i];
	return p.b + 2 * p.c * f + 3 * p.d * f * f;
}

float CubicSpline::evaluate_second_derivative(float t, bool loop) const
{
	if (m_points.empty())
		return 0;
	size_t i;
	float f;
	locate(t, loop, i, f);
	const CubicSplinePoint &p = m_points[i];
	return 2 * p.c + 6 * p.d * f;
}

float CubicSpline::evaluate_third_derivative(float t, bool loop) const
{
	if (m_points.empty())
		return 0;
	size_t i;
	float f;
	locate(t, loop, i, f);
	return 6 * m_points[i].d;
}

void CubicSpline::check_index(size_t index) const
{
	if (index >= m_points.size())
		FAIL_M("CubicSpline: point index must be less than the number of points.");
}

void CubicSpline::set_point(size_t index, float value)
{
	if (index >= m_points.size())
		FAIL_M("CubicSpline::set_point requires the index to be less than the number of points.");
	m_points[index].a = value;
}

void CubicSpline::set_coefficients(size_t index, float b, float c, float d)
{
	check_index(index);
	CubicSplinePoint &p = m_points[index];
	p.b = b;
	p.c = c;
	p.d = d;
}

void CubicSpline::get_coefficients(size_t index, float &b, float &c, float &d) const
{
	check_index(index);
	const CubicSplinePoint &p = m_points[index];
	b = p.b;
	c = p.c;
	d = p.d;
}

void CubicSpline::set_point_full(size_t index, float a, float b, float c, float d)
{
	check_index(index);
	m_points[index] = {a, b, c, d};
}

void CubicSpline::get_point_full(size_t index, float &a, float &b, float &c, float &d) const
{
	check_index(index);
	const CubicSplinePoint &p = m_points[index];
	a = p.a;
	b = p.b;
	c = p.c;
	d = p.d;
}

void CubicSpline::set_size(size_t count) { m_points.resize(count); }
