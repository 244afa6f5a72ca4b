#pragma once
// A cubic spline through points of any number of dimensions: one CubicSpline
// per dimension sharing t, the loop flag and the solve mode. Note-field paths,
// the vertex-list actor and scripts ("create_spline", class "CubicSplineN") use it.

#include "CubicSpline.h"
#include "RageMath.h"

#include <vector>

struct lua_State;

class CubicSplineN
{
public:
	CubicSplineN() = default;
	~CubicSplineN();
	CubicSplineN(const CubicSplineN &) = default;
	CubicSplineN &operator=(const CubicSplineN &) = default;

	// Solves every dimension when dirty, then clears dirty.
	void solve();
	// Append one value per dimension, in dimension order.
	void evaluate(float t, std::vector<float> &out) const;
	void evaluate_derivative(float t, std::vector<float> &out) const;
	void evaluate_second_derivative(float t, std::vector<float> &out) const;
	void evaluate_third_derivative(float t, std::vector<float> &out) const;
	// Exactly three dimensions required.
	void evaluate(float t, Vector3 &out) const;
	void evaluate_derivative(float t, Vector3 &out) const;

	// The operations below set dirty when they change anything; violated
	// preconditions are fatal.
	void set_point(size_t index, const std::vector<float> &values);
	void set_coefficients(size_t index, const std::vector<float> &b, const std::vector<float> &c,
	                      const std::vector<float> &d);
	void get_coefficients(size_t index, std::vector<float> &b, std::vector<float> &c, std::vector<float> &d) const;
	void set_spatial_extent(size_t dimension, float extent);
	float get_spatial_extent(size_t dimension) const;
	void set_size(size_t count);
	size_t get_size() const;
	bool empty() const;
	void set_dimension(size_t count);
	size_t get_dimension() const { return m_splines.size(); }
	void set_loop(bool loop);
	bool get_loop() const { return m_loop; }
	void set_polygonal(bool polygonal);
	bool get_polygonal() const { return m_polygonal; }
	void set_dirty(bool dirty) { m_dirty = dirty; }
	bool get_dirty() const { return m_dirty; }

	// Makes this spline the blend of two splines of its dimension count.
	void tween(const CubicSplineN &from, const CubicSplineN &to, float fraction);

	// Pushes a Lua value that refers to this spline without owning it.
	void PushSelf(lua_State *L);

	// Set by an actor that embeds the spline: scripts can then neither destroy
	// it nor change its dimension count.
	bool m_owned_by_actor = false;

private:
	friend class LunaCubicSplineN;

	bool m_loop = false;
	bool m_polygonal = false;
	bool m_dirty = true;
	std::vector<CubicSpline> m_splines;
};
