#include "XvfbServer.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <gtest/gtest.h>

using TestSupport::XvfbServer;

TEST(XvfbServerX11, ServesDisplayWhileAliveAndRestoresDisplayVariable)
{
	SKIP_WITHOUT_XVFB();
	setenv("DISPLAY", ":4242", 1);
	{
		XvfbServer server;
		ASSERT_TRUE(server.Running()) << server.Error();
		EXPECT_EQ(server.DisplayName(), std::getenv("DISPLAY"));
		Display *d = XOpenDisplay(nullptr);
		ASSERT_NE(d, nullptr);
		EXPECT_EQ(DisplayWidth(d, DefaultScreen(d)), 1920);
		EXPECT_EQ(DisplayHeight(d, DefaultScreen(d)), 1080);
		XCloseDisplay(d);
	}
	EXPECT_STREQ(std::getenv("DISPLAY"), ":4242");
}

TEST(XvfbServerX11, KilledServerRefusesConnections)
{
	SKIP_WITHOUT_XVFB();
	XvfbServer server("640x480x24");
	ASSERT_TRUE(server.Running()) << server.Error();
	server.Kill();
	EXPECT_FALSE(server.Running());
	EXPECT_EQ(XOpenDisplay(nullptr), nullptr);
}
