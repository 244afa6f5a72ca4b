#include "RageBezier2D.h"

#include <cmath>

RageBezier2D::~RageBezier2D() = default;

void RageBezier2D::set_from_bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
	m_X.set_from_bezier(x1, x2, x3, x4);
	m_Y.set_from_bezier(y1, y2, y3, y4);
}

void RageBezier2D::evaluate(float t, float &x, float &y) const
{
	x = m_X.evaluate(t);
	y = m_Y.evaluate(t);
}

float RageBezier2D::evaluate_y_from_x(float x) const
{
	const float start = m_X.get_bezier_start(), end = m_X.get_bezier_end();
	float t = (x - start) / (end - start);
	for (int step = 0; step < 100; ++step)
	{
		const float error = x - m_X.evaluate(t);
		if (std::fabs(error) < 0.0001f)
			break;
		t += error / m_X.get_slope(t);
	}
	return m_Y.evaluate(t);
}
