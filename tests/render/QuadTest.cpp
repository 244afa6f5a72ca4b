// Quads draw their rectangle through the renderer.
#include <gtest/gtest.h>

#include <vector>

#include "Quad.h"
#include "RenderTestSupport.h"
#include "SpriteVertex.h"

namespace
{
	// Keeps the corners of every quad drawn.
	class CornerDisplay : public RecordingDisplay
	{
	public:
		std::vector<SpriteVertex> corners;
		void DrawQuadsInternal(const SpriteVertex v[], int n) override
		{
			RecordingDisplay::DrawQuadsInternal(v, n);
			corners.insert(corners.end(), v, v + n);
		}
	};

	class QuadDraw : public RenderTest
	{
	protected:
		ScopedDisplay<CornerDisplay> d;
	};
}

TEST_F(QuadDraw, DrawsOneRectangleOfItsSizeAroundItsAlignmentInItsDiffuse)
{
	Quad quad;
	quad.SetUnzoomedSize(40, 10);
	quad.SetHorizAlign(0.0f);
	quad.GetCurrentState().diffuse[2] = RageColor(1, 0, 0, 0.5f);
	quad.Draw();
	ASSERT_EQ(d.display.corners.size(), 4u);
	const SpriteVertex &topLeft = d.display.corners[0], &bottomRight = d.display.corners[2];
	EXPECT_FLOAT_EQ(topLeft.p.x, 0);
	EXPECT_FLOAT_EQ(topLeft.p.y, -5);
	EXPECT_FLOAT_EQ(bottomRight.p.x, 40);
	EXPECT_FLOAT_EQ(bottomRight.p.y, 5);
	EXPECT_EQ(topLeft.c.r, 255);
	EXPECT_EQ(bottomRight.c.r, 255);
	EXPECT_EQ(bottomRight.c.g, 0);
	EXPECT_EQ(bottomRight.c.a, 128);
}
