#pragma once
// A cubic polynomial q(t) = a*t^3 + b*t^2 + c*t + d (despite its name), set
// from four Bezier control values or four samples. Easing curves of tweens
// and the note field use it; scripts see it as the Lua class "RageQuadratic".

struct lua_State;

class RageQuadratic
{
public:
	void set_from_bezier(float p1, float p2, float p3, float p4);
	void get_bezier(float &p1, float &p2, float &p3, float &p4) const;
	// The cubic through p1, p2, p3, p4 at t = -1, 0, 1, 2.
	void set_from_cubic(float p1, float p2, float p3, float p4);
	float evaluate(float t) const { return ((m_fA * t + m_fB) * t + m_fC) * t + m_fD; }
	float get_slope(float t) const { return 3 * m_fA * t * t + 2 * m_fB * t + m_fC; }
	float get_bezier_start() const { return m_fD; }
	float get_bezier_end() const { return m_fA + m_fB + m_fC + m_fD; }

	RageQuadratic() = default;
	~RageQuadratic();
	RageQuadratic(const RageQuadratic &) = default;
	RageQuadratic &operator=(const RageQuadratic &) = default;

	// Pushes a Lua value that refers to this polynomial without owning it.
	void PushSelf(lua_State *L);

	float m_fA = 0, m_fB = 0, m_fC = 0, m_fD = 0;
};

