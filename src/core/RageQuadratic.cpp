#include "RageQuadratic.h"

namespace
{
	constexpr float Sixth = 0.16666667f;
	constexpr float Third = 0.33333334f;
	constexpr float Half = 0.5f;
}

void RageQuadratic::set_from_bezier(float p1, float p2, float p3, float p4)
{
	m_fD = p1;
	m_fC = 3 * (p2 - p1);
	m_fB = 3 * (p3 - p2) - m_fC;
	m_fA = p4 - p1 - m_fC - m_fB;
}

void RageQuadratic::get_bezier(float &p1, float &p2, float &p3, float &p4) const
{
	p1 = m_fD;
	p2 = m_fD + m_fC / 3;
	p3 = m_fD + 2 * m_fC / 3 + m_fB / 3;
	p4 = m_fA + m_fB + m_fC + m_fD;
}

void RageQuadratic::set_from_cubic(float p1, float p2, float p3, float p4)
{
	m_fA = -p1 * Sixth + p2 * Half - p3 * Half + p4 * Sixth;
	m_fB = p1 * Half - p2 + p3 * Half;
	m_fC = -p1 * Third - p2 * Half + p3 - p4 * Sixth;
	m_fD = p2;
}
