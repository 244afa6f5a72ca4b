// Screen rectangles, point conversion, hit tests and fitting into rectangles.
#include <gtest/gtest.h>

#include "ActorFrame.h"
#include "ManagerFixtures.h"

namespace
{
	class ActorGeometryTest : public TestSupport::LuaManagersFixture
	{
	};
}

TEST_F(ActorGeometryTest, ScreenRectangles)
{
	struct Rect
	{
		float l, t, r, b;
	};
	ActorFrame frame;
	frame.GetCurrentState().fX = 200;
	frame.GetCurrentState().fY = 100;
	Actor child;
	child.SetUnzoomedSize(100, 50);
	child.GetCurrentState().fX = 10;
	frame.AddChild(&child);
	Rect r;
	ASSERT_TRUE(frame.GetScreenRect(r.l, r.t, r.r, r.b));
	EXPECT_FLOAT_EQ(r.l, 160);
	EXPECT_FLOAT_EQ(r.t, 75);
	EXPECT_FLOAT_EQ(r.r, 260);
	EXPECT_FLOAT_EQ(r.b, 125);

	child.GetCurrentState().fRotationZ = 90;
	ASSERT_TRUE(child.GetScreenRect(r.l, r.t, r.r, r.b));
	EXPECT_NEAR(r.r - r.l, 50, 1e-3f) << "a quarter turn swaps width and height";
	EXPECT_NEAR(r.b - r.t, 100, 1e-3f);

	child.GetCurrentState().diffuse[0].a = 0;
	EXPECT_FALSE(frame.GetScreenRect(r.l, r.t, r.r, r.b)) << "a transparent child is left out";
	EXPECT_TRUE(child.GetScreenRect(r.l, r.t, r.r, r.b)) << "the root's own alpha is not tested";

	Actor plain;
	EXPECT_FALSE(plain.GetScreenRect(r.l, r.t, r.r, r.b)) << "a default 1 x 1 actor has no extent";
	EXPECT_FALSE(plain.IsOverPoint(0, 0));
}

TEST_F(ActorGeometryTest, PointsConvertAndHitTest)
{
	ActorFrame frame;
	frame.GetCurrentState().fX = 100;
	Actor child;
	child.SetUnzoomedSize(20, 10);
	child.GetCurrentState().fZoomX = 2;
	frame.AddChild(&child);
	float x = 0, y = 0;
	ASSERT_TRUE(child.ScreenToLocal(120, 4, x, y));
	EXPECT_FLOAT_EQ(x, 10);
	EXPECT_FLOAT_EQ(y, 4);
	float sx, sy;
	child.LocalToScreen(x, y, sx, sy);
	EXPECT_FLOAT_EQ(sx, 120);
	EXPECT_TRUE(child.IsLocalPointInside(10, 5));
	EXPECT_FALSE(child.IsLocalPointInside(15, 0));
	child.SetInputPadding(10, 0);
	EXPECT_TRUE(child.IsLocalPointInside(-15, 0)) << "padding widens both sides";

	child.GetCurrentState().fZoomY = 0;
	x = y = -1;
	EXPECT_FALSE(child.ScreenToLocal(120, 4, x, y));
	EXPECT_FLOAT_EQ(x, -1) << "outputs untouched";
}

TEST_F(ActorGeometryTest, FittingIntoRectangles)
{
	Actor actor;
	actor.SetUnzoomedSize(100, 50);
	actor.ScaleToRect(300, 0, 100, 200, 0);
	const ActorState &s = actor.DestTweenState();
	EXPECT_FLOAT_EQ(s.fRotationY, 180) << "right < left mirrors";
	EXPECT_FLOAT_EQ(s.fZoomX, 2) << "fits: the smaller of 2 and 4";
	EXPECT_FLOAT_EQ(s.fX, 200);
	actor.ScaleToRect(0, 0, 200, 200, 1);
	EXPECT_FLOAT_EQ(actor.DestTweenState().fZoomY, 4) << "covers: the larger";

	actor.BeginTweening(1);
	actor.StretchTo(0, 0, 50, 100);
	EXPECT_FLOAT_EQ(actor.DestTweenState().fZoomX, 0.5f);
	EXPECT_FLOAT_EQ(actor.GetCurrentState().fZoomX, 4) << "the destination, not the current state";
}

TEST_F(ActorGeometryTest, TouchTargets)
{
	Actor actor;
	EXPECT_FALSE(actor.TakesTouchInput());
	AutoPtrCopyOnWrite<LuaReference> cmd(new LuaReference);
	actor.AddCommand("Tapped", cmd);
	EXPECT_TRUE(actor.TakesTouchInput());
}
