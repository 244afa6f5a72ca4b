#pragma once
// A plane cubic Bezier curve: an x and a y polynomial. Solving for the y that
// belongs to an x turns a curve drawn in the unit square into an easing
// function. Scripts make them with "create_bezier" (class "RageBezier2D").

#include "RageQuadratic.h"

class RageBezier2D
{
public:
	RageBezier2D() = default;
	~RageBezier2D();
	RageBezier2D(const RageBezier2D &) = default;
	RageBezier2D &operator=(const RageBezier2D &) = default;

	// Points interleaved: (x1, y1) ... (x4, y4).
	void set_from_bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
	void evaluate(float t, float &x, float &y) const;
	// Y(t) for the t where X(t) = x, by at most 100 Newton steps.
	float evaluate_y_from_x(float x) const;

	RageQuadratic &get_x() { return m_X; }
	RageQuadratic &get_y() { return m_Y; }

	// Pushes a Lua value that refers to this curve without owning it.
	void PushSelf(lua_State *L);

	RageQuadratic m_X, m_Y;
};
