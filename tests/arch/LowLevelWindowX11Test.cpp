// The X11 window on a private Xvfb: the window and its hints, the GL
// contexts, presenting, placement messages, modes, render targets, the
// concurrency pairings and the lost connection.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "CommandOutput.h"
#include "FatalErrorCapture.h"
#include "LowLevelWindow_X11.h"
#include "RecentLogLines.h"
#include "RenderTarget_X11.h"
#include "X11VideoModes.h"
#include "XvfbServer.h"

#include <GL/glew.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/dpms.h>

namespace
{
	struct SentMessage
	{
		std::string type;
		long data[5];
	};

	class LowLevelWindowX11 : public TestSupport::XvfbTest
	{
	protected:
		void SetUp() override
		{
			XvfbTest::SetUp();
			if (IsSkipped() || HasFatalFailure())
				return;
			TestSupport::EnsureLog();
			m_pObserver = XOpenDisplay(nullptr);
			ASSERT_NE(m_pObserver, nullptr);
			// Messages to the root with SubstructureRedirect | SubstructureNotify
			// reach every client listening for either: this one records them as
			// a window manager would receive them.
			XSelectInput(m_pObserver, DefaultRootWindow(m_pObserver), SubstructureNotifyMask);
			XSync(m_pObserver, False);
		}
		void TearDown() override
		{
			m_pWindow.reset();
			if (m_pObserver != nullptr)
				XCloseDisplay(m_pObserver);
		}

		static VideoModeParams Params(int width, int height, bool windowed = true, bool borderless = false)
		{
			VideoModeParams p;
			p.windowed = windowed;
			p.fullscreenBorderless = borderless;
			p.width = width;
			p.height = height;
			p.bpp = 32;
			p.rate = 60;
			p.vsync = true;
			p.windowTitle = "Korrindale test";
			return p;
		}

		LowLevelWindow_X11 &Win()
		{
			if (!m_pWindow)
				m_pWindow = std::make_unique<LowLevelWindow_X11>();
			return *m_pWindow;
		}

		std::string Try(const VideoModeParams &p, bool &newDevice) { return Win().TryVideoMode(p, newDevice); }
		std::string Try(const VideoModeParams &p)
		{
			bool newDevice;
			return Try(p, newDevice);
		}

		// The client messages sent to the root since the last call.
		std::vector<SentMessage> SentMessages()
		{
			XSync(m_pObserver, False);
			std::vector<SentMessage> out;
			while (XPending(m_pObserver) > 0)
			{
				XEvent event;
				XNextEvent(m_pObserver, &event);
				if (event.type != ClientMessage || event.xclient.window != X11Window)
					continue;
				SentMessage m;
				char *name = XGetAtomName(m_pObserver, event.xclient.message_type);
				m.type = name;
				XFree(name);
				for (int i = 0; i < 5; ++i)
					m.data[i] = event.xclient.data.l[i];
				out.push_back(m);
			}
			return out;
		}
		// "+NAME" / "-NAME" for _NET_WM_STATE messages.
		std::vector<std::string> StateChanges(const std::vector<SentMessage> &messages)
		{
			std::vector<std::string> out;
			for (const SentMessage &m : messages)
			{
				if (m.type != "_NET_WM_STATE")
					continue;
				char *name = XGetAtomName(m_pObserver, static_cast<Atom>(m.data[1]));
				out.push_back((m.data[0] == 1 ? "+" : "-") + std::string(name));
				XFree(name);
			}
			return out;
		}

		void WindowSize(int &width, int &height, int &x, int &y)
		{
			XSync(m_pObserver, False);
			Window root;
			unsigned w, h, border, depth;
			XGetGeometry(m_pObserver, X11Window, &root, &x, &y, &w, &h, &border, &depth);
			width = static_cast<int>(w);
			height = static_cast<int>(h);
		}

		void SetRootSupported(const std::vector<const char *> &names)
		{
			std::vector<Atom> atoms;
			for (const char *name : names)
				atoms.push_back(XInternAtom(m_pObserver, name, False));
			XChangeProperty(m_pObserver, DefaultRootWindow(m_pObserver), XInternAtom(m_pObserver, "_NET_SUPPORTED", False),
			                XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(atoms.data()),
			                static_cast<int>(atoms.size()));
			XSync(m_pObserver, False);
		}
		void ClearRootSupported()
		{
			XDeleteProperty(m_pObserver, DefaultRootWindow(m_pObserver), XInternAtom(m_pObserver, "_NET_SUPPORTED", False));
			XSync(m_pObserver, False);
		}

		Display *m_pObserver = nullptr;
		std::unique_ptr<LowLevelWindow_X11> m_pWindow;
	};
}

TEST_F(LowLevelWindowX11, ConstructionLogsTheServerAndGlx)
{
	TestSupport::RecentLogLines log;
	Win();
	EXPECT_EQ(log.Count("Display: " + Server().DisplayName() + " (screen 0)"), 1);
	EXPECT_EQ(log.Count("X server vendor: "), 1);
	EXPECT_EQ(log.Count("Server GLX vendor: "), 1);
	EXPECT_EQ(log.Count("Client GLX vendor: "), 1);
	EXPECT_EQ(X11Window, 0u) << "no window before the first mode";
}

TEST_F(LowLevelWindowX11, PlainWindowHasFixedSizeHintsClassAndTitle)
{
	bool newDevice = false;
	ASSERT_EQ(Try(Params(1280, 720), newDevice), "");
	EXPECT_TRUE(newDevice);
	const ActualVideoModeParams actual = Win().GetActualVideoModeParams();
	EXPECT_EQ(actual.rate, 60);
	EXPECT_EQ(actual.windowWidth, 1280);
	EXPECT_EQ(actual.windowHeight, 720);
	EXPECT_FALSE(actual.offscreenRendering);

	XSizeHints hints{};
	long supplied;
	ASSERT_TRUE(XGetWMNormalHints(m_pObserver, X11Window, &hints, &supplied));
	EXPECT_EQ(hints.flags & (PMinSize | PMaxSize | PWinGravity), PMinSize | PMaxSize | PWinGravity);
	EXPECT_EQ(hints.min_width, 1280);
	EXPECT_EQ(hints.max_width, 1280);
	EXPECT_EQ(hints.min_height, 720);
	EXPECT_EQ(hints.max_height, 720);
	EXPECT_EQ(hints.win_gravity, CenterGravity);

	XClassHint classHint{};
	ASSERT_TRUE(XGetClassHint(m_pObserver, X11Window, &classHint));
	EXPECT_STREQ(classHint.res_name, "Korrindale");
	EXPECT_STREQ(classHint.res_class, "Korrindale");
	XFree(classHint.res_name);
	XFree(classHint.res_class);

	char *title = nullptr;
	ASSERT_TRUE(XFetchName(m_pObserver, X11Window, &title));
	EXPECT_STREQ(title, "Korrindale test");
	XFree(title);

	XWindowAttributes attributes;
	ASSERT_TRUE(XGetWindowAttributes(m_pObserver, X11Window, &attributes));
	EXPECT_EQ(attributes.map_state, IsViewable);
	EXPECT_EQ(attributes.width, 1280);
	EXPECT_EQ(attributes.height, 720);
	EXPECT_FALSE(attributes.override_redirect);

	EXPECT_EQ(StateChanges(SentMessages()),
	          (std::vector<std::string>{"-_NET_WM_STATE_FULLSCREEN", "+_NET_WM_STATE_MAXIMIZED_VERT",
	                                    "+_NET_WM_STATE_MAXIMIZED_HORZ"}));

	if (TestSupport::HaveCommand("xprop"))
	{
		const std::string xprop = TestSupport::CommandOutput("xprop -id " + std::to_string(X11Window) + " WM_CLASS");
		EXPECT_NE(xprop.find("\"Korrindale\", \"Korrindale\""), std::string::npos) << xprop;
	}
}

TEST_F(LowLevelWindowX11, ContextsAreKeptUnlessDepthOrWindowedChanges)
{
	bool newDevice = false;
	ASSERT_EQ(Try(Params(1280, 720), newDevice), "");
	ASSERT_TRUE(newDevice);
	const GLXContext first = glXGetCurrentContext();
	const unsigned long firstWindow = X11Window;
	ASSERT_NE(first, nullptr);
	Win().SwapBuffers();
	EXPECT_EQ(GetPresentCount(), 1);

	// Same depth and windowed flag: kept, and resized.
	ASSERT_EQ(Try(Params(800, 600), newDevice), "");
	EXPECT_FALSE(newDevice);
	EXPECT_EQ(glXGetCurrentContext(), first);
	EXPECT_EQ(X11Window, firstWindow);
	int w, h, x, y;
	WindowSize(w, h, x, y);
	EXPECT_EQ(w, 800);
	EXPECT_EQ(h, 600);
	EXPECT_EQ(GetPresentCount(), 1);

	// 32 -> 16 bits: new windows and contexts, and the present count starts again.
	VideoModeParams sixteen = Params(800, 600);
	sixteen.bpp = 16;
	ASSERT_EQ(Try(sixteen, newDevice), "");
	EXPECT_TRUE(newDevice);
	EXPECT_NE(X11Window, firstWindow);
	EXPECT_NE(glXGetCurrentContext(), nullptr);
	EXPECT_EQ(GetPresentCount(), 0);
	EXPECT_EQ(Win().GetActualVideoModeParams().bpp, 16);

	// A depth the window cannot make is refused before anything changes.
	VideoModeParams odd = Params(800, 600);
	odd.bpp = 24;
	EXPECT_NE(Try(odd, newDevice), "");
	EXPECT_EQ(Win().GetActualVideoModeParams().bpp, 16);
}

TEST_F(LowLevelWindowX11, GlContextIsCurrentDirectAndPresents)
{
	ASSERT_EQ(Try(Params(640, 480)), "");
	ASSERT_NE(glXGetCurrentContext(), nullptr);
	EXPECT_EQ(glXGetCurrentDrawable(), X11Window);

	std::string reason;
	EXPECT_FALSE(Win().IsSoftwareRenderer(reason)) << reason;
	TestSupport::RecentLogLines log;
	Win().LogDebugInformation();
	EXPECT_EQ(log.Count("Direct rendering: yes"), 1);
	EXPECT_NE(Win().GetProcAddress("glGenFramebuffersEXT"), nullptr);

	glClearColor(0, 1, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	unsigned char pixel[4] = {};
	glReadBuffer(GL_BACK);
	glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	EXPECT_EQ(pixel[0], 0);
	EXPECT_EQ(pixel[1], 255);
	EXPECT_EQ(pixel[2], 0);

	for (int i = 0; i < 3; ++i)
		Win().SwapBuffers();
	EXPECT_EQ(GetPresentCount(), 3);
}

TEST_F(LowLevelWindowX11, VsyncHoldsOnlyWithASwapControlExtension)
{
	ASSERT_EQ(Try(Params(640, 480)), "");
	const std::string extensions = glXQueryExtensionsString(X11Display, DefaultScreen(X11Display));
	const bool swapControl = extensions.find("GLX_EXT_swap_control") != std::string::npos ||
	                         extensions.find("GLX_MESA_swap_control") != std::string::npos ||
	                         extensions.find("GLX_SGI_swap_control") != std::string::npos;
	EXPECT_EQ(Win().GetActualVideoModeParams().vsync, swapControl) << extensions;

	VideoModeParams off = Params(640, 480);
	off.vsync = false;
	ASSERT_EQ(Try(off), "");
	EXPECT_FALSE(Win().GetActualVideoModeParams().vsync);

	// Without GLX_OML_sync_control the display cannot say when presents are shown.
	PresentTiming timing;
	if (extensions.find("GLX_OML_sync_control") == std::string::npos)
		EXPECT_FALSE(GetPresentTiming(timing));
}

TEST_F(LowLevelWindowX11, BorderlessCoversTheMonitorAndRendersOffscreenWhenSmaller)
{
	EXPECT_FALSE(Win().SupportsFullscreenBorderlessWindow()) << "Xvfb has no window manager";
	ASSERT_EQ(Try(Params(1280, 720, true, true)), "");
	ActualVideoModeParams actual = Win().GetActualVideoModeParams();
	EXPECT_TRUE(actual.offscreenRendering);
	EXPECT_EQ(actual.windowWidth, 1920);
	EXPECT_EQ(actual.windowHeight, 1080);
	EXPECT_EQ(actual.width, 1280);
	EXPECT_EQ(actual.rate, 60);
	int w, h, x, y;
	WindowSize(w, h, x, y);
	EXPECT_EQ(w, 1920);
	EXPECT_EQ(h, 1080);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);

	XSizeHints hints{};
	long supplied;
	ASSERT_TRUE(XGetWMNormalHints(m_pObserver, X11Window, &hints, &supplied));
	EXPECT_EQ(hints.flags, 0);

	EXPECT_EQ(StateChanges(SentMessages()),
	          (std::vector<std::string>{"-_NET_WM_STATE_MAXIMIZED_HORZ", "-_NET_WM_STATE_MAXIMIZED_VERT",
	                                    "-_NET_WM_STATE_FULLSCREEN", "+_NET_WM_STATE_FULLSCREEN",
	                                    "+_NET_WM_STATE_MAXIMIZED_HORZ", "+_NET_WM_STATE_MAXIMIZED_VERT"}));

	ASSERT_EQ(Try(Params(1920, 1080, true, true)), "");
	EXPECT_FALSE(Win().GetActualVideoModeParams().offscreenRendering);
}

TEST_F(LowLevelWindowX11, BorderlessAsksTheWindowManagerForItsMonitors)
{
	SetRootSupported({"_NET_WM_STATE_FULLSCREEN", "_NET_WM_FULLSCREEN_MONITORS"});
	const bool supports = Win().SupportsFullscreenBorderlessWindow();
	EXPECT_TRUE(supports);
	ASSERT_EQ(Try(Params(1920, 1080, true, true)), "");
	const std::vector<SentMessage> sent = SentMessages();
	ClearRootSupported();

	// Xvfb's one monitor is all four edges.
	ASSERT_EQ(sent.size(), 2u);
	EXPECT_EQ(StateChanges({sent[0]}), (std::vector<std::string>{"+_NET_WM_STATE_FULLSCREEN"}));
	EXPECT_EQ(sent[1].type, "_NET_WM_FULLSCREEN_MONITORS");
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(sent[1].data[i], 0);
	EXPECT_EQ(sent[1].data[4], 1);
}

TEST_F(LowLevelWindowX11, DisplaySpecsHoldTheWholeScreen)
{
	DisplaySpecs specs;
	Win().GetDisplaySpecs(specs);
	const DisplaySpec *screen = nullptr;
	for (const DisplaySpec &spec : specs)
		if (spec.id() == XSCREEN_RANDR)
			screen = &spec;
	ASSERT_NE(screen, nullptr);
	EXPECT_TRUE(screen->isVirtual());
	ASSERT_NE(screen->currentMode(), nullptr);
	EXPECT_EQ(screen->currentMode()->width, 1920u);
	EXPECT_EQ(screen->currentMode()->height, 1080u);
	EXPECT_EQ(screen->currentBounds(), (RectI{0, 0, 1920, 1080}));
}

TEST_F(LowLevelWindowX11, FullscreenGrabsTheKeyboardUntilAWindowFollows)
{
	const std::string error = Try(Params(1920, 1080, false));
	if (error == "Failed to set screen config")
		GTEST_SKIP() << "this Xvfb refuses the screen configuration";
	ASSERT_EQ(error, "");
	XWindowAttributes attributes;
	ASSERT_TRUE(XGetWindowAttributes(m_pObserver, X11Window, &attributes));
	EXPECT_TRUE(attributes.override_redirect);
	EXPECT_EQ(Win().GetActualVideoModeParams().rate, 60);

	const Window root = DefaultRootWindow(m_pObserver);
	EXPECT_EQ(XGrabKeyboard(m_pObserver, root, True, GrabModeAsync, GrabModeAsync, CurrentTime), AlreadyGrabbed);

	bool newDevice = false;
	ASSERT_EQ(Try(Params(1280, 720), newDevice), "");
	EXPECT_TRUE(newDevice) << "leaving fullscreen makes a window the manager may place";
	EXPECT_EQ(XGrabKeyboard(m_pObserver, root, True, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
	XUngrabKeyboard(m_pObserver, CurrentTime);
	XSync(m_pObserver, False);
}

TEST_F(LowLevelWindowX11, KeyboardHeldByAnotherClientFailsAfterABoundedWait)
{
	const Window root = DefaultRootWindow(m_pObserver);
	ASSERT_EQ(XGrabKeyboard(m_pObserver, root, True, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
	XSync(m_pObserver, False);

	const auto start = std::chrono::steady_clock::now();
	const std::string error = Try(Params(1920, 1080, false));
	const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	XUngrabKeyboard(m_pObserver, CurrentTime);
	XSync(m_pObserver, False);
	if (error == "Failed to set screen config")
		GTEST_SKIP() << "this Xvfb refuses the screen configuration";
	EXPECT_EQ(error, "Failed to grab the keyboard");
	EXPECT_GE(took, KEYBOARD_GRAB_SECONDS);
	EXPECT_LT(took, KEYBOARD_GRAB_SECONDS + 3);

	// The failed request made a fullscreen window with new contexts; the
	// request that succeeds next says so, whichever it is.
	bool newDevice = false;
	ASSERT_EQ(Try(Params(1920, 1080, false), newDevice), "");
	EXPECT_TRUE(newDevice);
	ASSERT_EQ(Try(Params(1920, 1080, false), newDevice), "");
	EXPECT_FALSE(newDevice);

	// A window after it is a new one again.
	ASSERT_EQ(Try(Params(1280, 720), newDevice), "");
	EXPECT_TRUE(newDevice);
}

TEST_F(LowLevelWindowX11, FullscreenOnANamedOutputUsesAModeWithARate)
{
	DisplaySpecs specs;
	Win().GetDisplaySpecs(specs);
	const DisplaySpec *output = nullptr;
	for (const DisplaySpec &spec : specs)
		if (spec.id() != XSCREEN_RANDR && spec.currentMode() != nullptr)
			output = &spec;
	if (output == nullptr)
		GTEST_SKIP() << "this Xvfb lists no driven XRandR output";

	VideoModeParams p = Params(static_cast<int>(output->currentMode()->width),
	                           static_cast<int>(output->currentMode()->height), false);
	p.displayId = output->id();
	p.rate = 0;
	TestSupport::RecentLogLines log;
	const std::string error = Try(p);
	if (output->currentMode()->refreshRate == 0)
	{
		// Xvfb's modes carry no timings: no rate can be reported, so no mode is set.
		EXPECT_EQ(error, "No " + std::to_string(p.width) + "x" + std::to_string(p.height) +
		                     " mode on display output " + output->id());
		EXPECT_EQ(log.Count("XRandR output config using CRTC "), 0);
		return;
	}
	if (error == "Failed to set CRTC config")
		GTEST_SKIP() << "this Xvfb refuses the CRTC configuration";
	ASSERT_EQ(error, "");
	EXPECT_EQ(log.Count("LowLevelWindow_X11: Using XRandR"), 1);
	EXPECT_EQ(log.Count("XRandR output config using CRTC "), 1);
	EXPECT_EQ(Win().GetActualVideoModeParams().rate, static_cast<int>(std::lround(output->currentMode()->refreshRate)));
	int w, h, x, y;
	WindowSize(w, h, x, y);
	EXPECT_EQ(x, output->currentBounds().left);
	EXPECT_EQ(y, output->currentBounds().top);

	ASSERT_EQ(Try(Params(800, 600)), "");
	DisplaySpecs after;
	Win().GetDisplaySpecs(after);
	for (const DisplaySpec &spec : after)
		if (spec.id() == output->id())
			EXPECT_EQ(*spec.currentMode(), *output->currentMode());
}

TEST_F(LowLevelWindowX11, OutputWithoutTheSizeKeepsItsMode)
{
	ASSERT_EQ(Try(Params(640, 480)), "");
	DisplaySpecs specs;
	Win().GetDisplaySpecs(specs);
	std::string output;
	for (const DisplaySpec &spec : specs)
		if (spec.id() != XSCREEN_RANDR && spec.currentMode() != nullptr)
			output = spec.id();
	if (output.empty())
		GTEST_SKIP() << "this Xvfb lists no driven XRandR output";

	XRRScreenResources *res = XRRGetScreenResources(m_pObserver, DefaultRootWindow(m_pObserver));
	ASSERT_NE(res, nullptr);
	ASSERT_GT(res->ncrtc, 0);
	XRRCrtcInfo *before = XRRGetCrtcInfo(m_pObserver, res, res->crtcs[0]);

	VideoModeParams p = Params(1234, 567, false);
	p.displayId = output;
	EXPECT_EQ(Try(p), "No 1234x567 mode on display output " + output);

	XRRCrtcInfo *after = XRRGetCrtcInfo(m_pObserver, res, res->crtcs[0]);
	EXPECT_EQ(after->mode, before->mode);
	EXPECT_EQ(after->timestamp, before->timestamp);
	XRRFreeCrtcInfo(before);
	XRRFreeCrtcInfo(after);
	XRRFreeScreenResources(res);
	EXPECT_EQ(Win().GetActualVideoModeParams().width, 640) << "a failed request keeps the mode";
}

TEST_F(LowLevelWindowX11, PbufferTargetCopiesIntoItsTexture)
{
	ASSERT_EQ(Try(Params(640, 480)), "");
	if (!Win().SupportsRenderToTexture())
		GTEST_SKIP() << "the server's GLX is older than 1.3";
	std::unique_ptr<RenderTarget> target(Win().CreateRenderTarget());
	ASSERT_NE(dynamic_cast<RenderTarget_X11 *>(target.get()), nullptr);

	RenderTargetOptions options;
	options.targetWidth = 300;
	options.targetHeight = 200;
	options.alphaChannel = true;
	int textureWidth = 0, textureHeight = 0;
	target->Create(options, textureWidth, textureHeight);
	EXPECT_EQ(textureWidth, 512);
	EXPECT_EQ(textureHeight, 256);
	EXPECT_NE(target->GetTextureHandle(), 0u);
	EXPECT_TRUE(target->FlipsVertically());
	ASSERT_TRUE(static_cast<RenderTarget_X11 *>(target.get())->IsUsable());

	const GLXContext main = glXGetCurrentContext();
	target->StartDrawing();
	EXPECT_NE(glXGetCurrentContext(), main);
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 300);
	EXPECT_EQ(viewport[3], 200);
	glClearColor(1, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	target->FinishDrawing();
	EXPECT_EQ(glXGetCurrentContext(), main);
	EXPECT_EQ(glXGetCurrentDrawable(), X11Window);

	std::vector<unsigned char> pixels(512 * 256 * 4);
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(target->GetTextureHandle()));
	glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	glBindTexture(GL_TEXTURE_2D, 0);
	for (auto [x, y] : {std::pair{0, 0}, std::pair{299, 0}, std::pair{0, 199}, std::pair{299, 199}})
	{
		const unsigned char *p = &pixels[(static_cast<size_t>(y) * 512 + x) * 4];
		EXPECT_EQ(p[0], 255) << x << "," << y;
		EXPECT_EQ(p[1], 0) << x << "," << y;
	}
}

TEST_F(LowLevelWindowX11, TargetWithoutPbufferWarnsAndDrawsNothing)
{
	ASSERT_EQ(Try(Params(640, 480)), "");
	std::unique_ptr<RenderTarget> target(Win().CreateRenderTarget());
	RenderTargetOptions options;
	options.targetWidth = 100000;
	options.targetHeight = 16;
	int textureWidth = 0, textureHeight = 0;
	TestSupport::RecentLogLines log;
	target->Create(options, textureWidth, textureHeight);
	while (glGetError() != GL_NO_ERROR)
	{
	}
	ASSERT_FALSE(static_cast<RenderTarget_X11 *>(target.get())->IsUsable());
	EXPECT_EQ(log.Count("RenderTarget_X11: no frame-buffer configuration gives a 100000x16 pbuffer"), 1);

	const GLXContext main = glXGetCurrentContext();
	target->StartDrawing();
	EXPECT_EQ(glXGetCurrentContext(), main);
	target->FinishDrawing();
	EXPECT_EQ(glXGetCurrentContext(), main);
	EXPECT_EQ(glXGetCurrentDrawable(), X11Window);
}

TEST_F(LowLevelWindowX11, ConcurrencyPairingsMoveTheContexts)
{
	ASSERT_EQ(Try(Params(640, 480)), "");
	EXPECT_TRUE(Win().SupportsThreadedRendering());
	const GLXContext main = glXGetCurrentContext();

	Win().BeginConcurrentMainThread();
	EXPECT_EQ(glXGetCurrentContext(), main);
	EXPECT_NE(glXGetCurrentDrawable(), X11Window);
	EXPECT_NE(glXGetCurrentDrawable(), 0u);

	GLXContext renderContext = nullptr;
	GLXDrawable renderDrawable = 0;
	GLXContext afterEnd = main;
	std::thread render([&] {
		Win().BeginConcurrentRendering();
		renderContext = glXGetCurrentContext();
		renderDrawable = glXGetCurrentDrawable();
		Win().EndConcurrentRendering();
		afterEnd = glXGetCurrentContext();
	});
	render.join();
	EXPECT_NE(renderContext, nullptr);
	EXPECT_NE(renderContext, main);
	EXPECT_EQ(renderDrawable, X11Window);
	EXPECT_EQ(afterEnd, nullptr);

	Win().EndConcurrentMainThread();
	EXPECT_EQ(glXGetCurrentContext(), main);
	EXPECT_EQ(glXGetCurrentDrawable(), X11Window);
}

TEST_F(LowLevelWindowX11, PowerManagementIsOffWhileConnectedAndRestoredAfter)
{
	int eventBase, errorBase;
	if (!DPMSQueryExtension(m_pObserver, &eventBase, &errorBase))
		GTEST_SKIP() << "this Xvfb has no DPMS";
	for (bool wasOn : {true, false})
	{
		if (wasOn)
			DPMSEnable(m_pObserver);
		else
			DPMSDisable(m_pObserver);
		XSync(m_pObserver, False);

		CARD16 level;
		BOOL on;
		m_pWindow = std::make_unique<LowLevelWindow_X11>();
		ASSERT_TRUE(DPMSInfo(m_pObserver, &level, &on));
		EXPECT_FALSE(on) << wasOn;
		m_pWindow.reset();
		ASSERT_TRUE(DPMSInfo(m_pObserver, &level, &on));
		EXPECT_EQ(static_cast<bool>(on), wasOn);
	}
}

TEST(LowLevelWindowX11Connection, GlxVersionDecidesPbufferTargets)
{
	EXPECT_FALSE(GlxVersionSupportsPbuffers("1.2"));
	EXPECT_FALSE(GlxVersionSupportsPbuffers("1.2 Mesa 9.0"));
	EXPECT_TRUE(GlxVersionSupportsPbuffers("1.3"));
	EXPECT_TRUE(GlxVersionSupportsPbuffers("1.4"));
	EXPECT_FALSE(GlxVersionSupportsPbuffers(""));
	EXPECT_FALSE(GlxVersionSupportsPbuffers(nullptr));
}

TEST(LowLevelWindowX11Connection, NoServerIsFatalAndPointsToXvfb)
{
	TestSupport::EnsureLog();
	TestSupport::ReportFatalErrorsOnStderr();
	EXPECT_DEATH(
		{
			setenv("DISPLAY", ":4999", 1);
			LowLevelWindow_X11 window;
		},
		"Cannot open the X display \":4999\"\\. Without a display, tools/run.sh starts the game under Xvfb\\.");
	EXPECT_DEATH(
		{
			unsetenv("DISPLAY");
			LowLevelWindow_X11 window;
		},
		"Cannot open the X display: DISPLAY is not set\\. Without a display, tools/run.sh");
}

namespace
{
	// A plain 320 x 240 window of 32 bits.
	VideoModeParams SmallWindow()
	{
		VideoModeParams p;
		p.windowed = true;
		p.width = 320;
		p.height = 240;
		p.bpp = 32;
		return p;
	}
}

TEST(LowLevelWindowX11Connection, LostServerIsFatal)
{
	SKIP_WITHOUT_XVFB();
	TestSupport::EnsureLog();
	TestSupport::ReportFatalErrorsOnStderr();
	EXPECT_DEATH(
		{
			TestSupport::XvfbServer server("640x480x24");
			LowLevelWindow_X11 window;
			bool newDevice;
			window.TryVideoMode(SmallWindow(), newDevice);
			server.Kill();
			window.SwapBuffers();
			XSync(X11Display, False);
		},
		"Fatal I/O error communicating with X server\\.");
}

TEST(LowLevelWindowX11Connection, DestructionAfterALostConnectionLeavesTheServerAlone)
{
	SKIP_WITHOUT_XVFB();
	TestSupport::EnsureLog();
	TestSupport::XvfbServer server("640x480x24");
	ASSERT_TRUE(server.Running()) << server.Error();
	auto window = std::make_unique<LowLevelWindow_X11>();
	bool newDevice;
	ASSERT_EQ(window->TryVideoMode(SmallWindow(), newDevice), "");
	server.Kill();
	// What the I/O error handler sets before it ends the program; any Xlib
	// call now would end this test through that handler.
	X11IOErrorSeen = true;
	window.reset();
	EXPECT_EQ(X11Display, nullptr);
	EXPECT_EQ(X11Window, 0u);
	X11IOErrorSeen = false;
}
