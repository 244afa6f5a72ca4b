#include "LowLevelWindow_X11.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ArchHooks_Unix.h"
#include "LocalizedString.h"
#include "PrefsManager.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageTimer.h"
#include "RageUtil.h"
#include "RenderTarget_X11.h"
#include "PresentTimingGLX.h"
#include "X11ModeQueries_Xlib.h"
#include "X11VideoModes.h"

// GLEW must come before any GL header.
#include <GL/glew.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/dpms.h>

_XDisplay *X11Display = nullptr;
unsigned long X11Window = 0;
bool X11IOErrorSeen = false;

namespace
{
	Window g_HiddenWindow = 0;
	GLXContext g_MainContext = nullptr;
	GLXContext g_RenderContext = nullptr;
	bool g_bDPMSSupported = false;
	bool g_bDPMSWasEnabled = false;

	bool g_bUseXRandR12 = false;
	int g_iRandRMajor = 0;
	int g_iRandRMinor = 0;
	bool g_bUseFullscreenMonitors = false;
	XRRScreenConfiguration *g_pScreenConfig = nullptr;
	X11ModeChange g_ModeChange;

	bool DisableScreenSaverPref()
	{
		return PREFSMAN == nullptr || PREFSMAN->m_bDisableScreenSaver.Get();
	}
	bool ShowMouseCursorPref()
	{
		return PREFSMAN != nullptr && PREFSMAN->m_bShowMouseCursor.Get();
	}

	int HandleXError(Display *display, XErrorEvent *error)
	{
		char text[512];
		XGetErrorText(display, error->error_code, text, sizeof(text));
		LOG->LogWarning("X11 Protocol error %s (%d) has occurred, caused by request %d,%d, resource ID %d", text,
		                error->error_code, error->request_code, error->minor_code,
		                static_cast<int>(error->resourceid));
		return 0;
	}

	int HandleXIoError(Display *)
	{
		X11IOErrorSeen = true;
		RageException::Throw("Fatal I/O error communicating with X server.");
	}

	bool ConnectToXServer()
	{
		X11Display = XOpenDisplay(nullptr);
		if (X11Display == nullptr)
			return false;
		X11IOErrorSeen = false;
		XSetIOErrorHandler(HandleXIoError);
		XSetErrorHandler(HandleXError);

		int eventBase, errorBase;
		g_bDPMSSupported = DPMSQueryExtension(X11Display, &eventBase, &errorBase) != 0;
		if (g_bDPMSSupported)
		{
			LOG->LogTrace("DPMSQueryExtension returned true.  Tarvoline will disable power management, and restore "
			              "the original state on exit.");
			CARD16 powerLevel;
			BOOL enabled;
			if (DPMSInfo(X11Display, &powerLevel, &enabled) != 0)
			{
				g_bDPMSWasEnabled = enabled != 0;
				DPMSDisable(X11Display);
			}
			else
			{
				LOG->LogTrace("DPMSInfo returned false.  Tarvoline will not be able to disable power management.");
			}
		}
		else
		{
			LOG->LogTrace("DPMSQueryExtension returned false, which means this display does not support the DPMS "
			              "extension.  Tarvoline will not be able to disable power management.");
		}
		return true;
	}

	void DisconnectFromXServer()
	{
		if (g_bDPMSSupported)
		{
			if (g_bDPMSWasEnabled)
				DPMSEnable(X11Display);
			else
				DPMSDisable(X11Display);
		}
		XCloseDisplay(X11Display);
		X11Display = nullptr;
	}

	bool WindowManagerSupports(Atom atom)
	{
		Atom type;
		int format;
		unsigned long count, after;
		unsigned char *data = nullptr;
		const Atom supported = XInternAtom(X11Display, "_NET_SUPPORTED", False);
		if (XGetWindowProperty(X11Display, DefaultRootWindow(X11Display), supported, 0, 8192, False, XA_ATOM,
		                       &type, &format, &count, &after, &data) != Success)
			return false;
		bool found = false;
		if (data != nullptr)
		{
			const Atom *atoms = reinterpret_cast<const Atom *>(data);
			for (unsigned long i = 0; i < count && format == 32; ++i)
				found = found || atoms[i] == atom;
			XFree(data);
		}
		return found;
	}

	void SendClientMessage(Window root, Atom type, const long (&data)[5])
	{
		XEvent event{};
		event.xclient.type = ClientMessage;
		event.xclient.serial = 0;
		event.xclient.send_event = True;
		event.xclient.display = X11Display;
		event.xclient.window = X11Window;
		event.xclient.message_type = type;
		event.xclient.format = 32;
		for (int i = 0; i < 5; ++i)
			event.xclient.data.l[i] = data[i];
		XSendEvent(X11Display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
	}

	// action: 0 remove, 1 add.
	void SendNetWmState(Window root, long action, Atom atom)
	{
		if (X11Display == nullptr)
			return;
		const long data[5] = {action, static_cast<long>(atom), 0, 0, 0};
		SendClientMessage(root, XInternAtom(X11Display, "_NET_WM_STATE", False), data);
	}

	bool SendFullscreenMonitors(const DisplaySpec &spec)
	{
		X11ModeQueries_Xlib queries(X11Display, X11Window, g_pScreenConfig);
		FullscreenMonitors monitors;
		if (!ChooseFullscreenMonitors(queries.GetMonitors(), spec, monitors))
			return false;
		XWindowAttributes attributes;
		if (XGetWindowAttributes(X11Display, X11Window, &attributes) == 0)
			return false;

		const long fullscreen[5] = {1, static_cast<long>(XInternAtom(X11Display, "_NET_WM_STATE_FULLSCREEN", False)),
		                            0, 0, 0};
		SendClientMessage(attributes.root, XInternAtom(X11Display, "_NET_WM_STATE", False), fullscreen);
		const long which[5] = {monitors.top, monitors.bottom, monitors.left, monitors.right, 1};
		SendClientMessage(attributes.root, XInternAtom(X11Display, "_NET_WM_FULLSCREEN_MONITORS", False), which);
		XFlush(X11Display);
		return true;
	}

	// Makes a window as a child of the screen's root; a window already in
	// `window` is destroyed and its event mask carried over.
	bool CreateGameWindow(Window &window, int screen, int depth, Visual *visual, int width, int height,
	                      bool overrideRedirect)
	{
		if (X11Display == nullptr)
			return false;

		long eventMask = 0;
		if (window != 0)
		{
			XWindowAttributes old;
			if (XGetWindowAttributes(X11Display, window, &old) != 0)
				eventMask = old.your_event_mask;
			XDestroyWindow(X11Display, window);
			window = 0;
		}

		const Window root = RootWindow(X11Display, screen);
		XSetWindowAttributes attributes{};
		attributes.border_pixel = 0;
		attributes.event_mask = eventMask;
		attributes.colormap = XCreateColormap(X11Display, root, visual, AllocNone);
		unsigned long valueMask = CWBorderPixel | CWEventMask | CWColormap;
		if (overrideRedirect)
		{
			attributes.override_redirect = True;
			valueMask |= CWOverrideRedirect;
		}
		window = XCreateWindow(X11Display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
		                       0, depth, InputOutput, visual, valueMask, &attributes);
		if (window == 0)
			return false;

		XClassHint *hint = XAllocClassHint();
		if (hint == nullptr)
		{
			LOG->LogWarning("Could not set class hint for X11 Window");
		}
		else
		{
			std::string name = XWMName.Get();
			std::string className = "Korrindale";
			hint->res_name = name.data();
			hint->res_class = className.data();
			XSetClassHint(X11Display, window, hint);
			XFree(hint);
		}

		if (!ShowMouseCursorPref())
		{
			static const char zeros[8] = {};
			Pixmap blank = XCreateBitmapFromData(X11Display, window, zeros, 8, 8);
			XColor black{};
			Cursor cursor = XCreatePixmapCursor(X11Display, blank, blank, &black, &black, 0, 0);
			XFreePixmap(X11Display, blank);
			XDefineCursor(X11Display, window, cursor);
			XFreeCursor(X11Display, cursor);
		}
		return true;
	}

	bool HasGlxExtension(const char *name)
	{
		const char *extensions = glXQueryExtensionsString(X11Display, DefaultScreen(X11Display));
		if (extensions == nullptr)
			return false;
		const size_t length = std::strlen(name);
		for (const char *p = extensions; (p = std::strstr(p, name)) != nullptr; p += length)
		{
			const bool startOk = p == extensions || p[-1] == ' ';
			const bool endOk = p[length] == ' ' || p[length] == '\0';
			if (startOk && endOk)
				return true;
		}
		return false;
	}

	template <class F>
	F LoadGlx(const char *name)
	{
		return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
	}

	// Puts the game window's event mask back when TryVideoMode returns.
	class EventMaskRestorer
	{
	public:
		~EventMaskRestorer()
		{
			if (m_bSet && X11Display != nullptr && !X11IOErrorSeen && X11Window != 0)
				XSelectInput(X11Display, X11Window, m_Mask);
		}
		// Reads the window's root and mask, and lets the window hear structure
		// and property changes for now.
		void Extend(Window &rootOut)
		{
			XWindowAttributes attributes;
			if (XGetWindowAttributes(X11Display, X11Window, &attributes) == 0)
				return;
			rootOut = attributes.root;
			m_Mask = attributes.your_event_mask;
			m_bSet = true;
			XSelectInput(X11Display, X11Window, m_Mask | StructureNotifyMask | PropertyChangeMask);
		}

	private:
		bool m_bSet = false;
		long m_Mask = 0;
	};

}

LowLevelWindow_X11::LowLevelWindow_X11()
{
	if (!ConnectToXServer())
	{
		// Made only when needed, so that a theme without them is not asked for them otherwise.
		static const LocalizedString DISPLAY_NOT_SET("LowLevelWindow_X11",
		                                             "Cannot open the X display: DISPLAY is not set.");
		static const LocalizedString CANNOT_OPEN_DISPLAY("LowLevelWindow_X11", "Cannot open the X display \"%s\".");
		static const LocalizedString RUN_UNDER_XVFB("LowLevelWindow_X11",
		                                            "Without a display, tools/run.sh starts the game under Xvfb.");
		const char *szDisplay = std::getenv("DISPLAY");
		const std::string sProblem = szDisplay == nullptr || szDisplay[0] == '\0'
			? DISPLAY_NOT_SET.GetValue()
			: FormatString(CANNOT_OPEN_DISPLAY.GetValue().c_str(), szDisplay);
		RageException::Throw("%s %s", sProblem.c_str(), RUN_UNDER_XVFB.GetValue().c_str());
	}

	g_bUseXRandR12 = false;
	g_bUseFullscreenMonitors = false;
	int eventBase, errorBase;
	if (XRRQueryVersion(X11Display, &g_iRandRMajor, &g_iRandRMinor) != 0 && g_iRandRMajor > 0 && g_iRandRMinor > 1)
		g_bUseXRandR12 = true;
	if (XineramaQueryExtension(X11Display, &eventBase, &errorBase) != 0 &&
	    WindowManagerSupports(XInternAtom(X11Display, "_NET_WM_FULLSCREEN_MONITORS", False)))
		g_bUseFullscreenMonitors = true;

	const int screen = DefaultScreen(X11Display);
	const int release = VendorRelease(X11Display);
	LOG->LogInfo("Display: %s (screen %i)", DisplayString(X11Display), screen);
	LOG->LogInfo("X server vendor: %s [%i.%i.%i.%i]", ServerVendor(X11Display), release / 10000000,
	             (release % 10000000) / 100000, (release % 100000) / 1000, release % 1000);
	const char *serverVendor = glXQueryServerString(X11Display, screen, GLX_VENDOR);
	const char *serverVersion = glXQueryServerString(X11Display, screen, GLX_VERSION);
	LOG->LogInfo("Server GLX vendor: %s [%s]", serverVendor != nullptr ? serverVendor : "",
	             serverVersion != nullptr ? serverVersion : "");
	const char *clientVendor = glXGetClientString(X11Display, GLX_VENDOR);
	const char *clientVersion = glXGetClientString(X11Display, GLX_VERSION);
	LOG->LogInfo("Client GLX vendor: %s [%s]", clientVendor != nullptr ? clientVendor : "",
	             clientVersion != nullptr ? clientVersion : "");

	m_bWasWindowed = true;
	g_ModeChange = X11ModeChange();
	g_pScreenConfig = XRRGetScreenInfo(X11Display, RootWindow(X11Display, screen));
}

LowLevelWindow_X11::~LowLevelWindow_X11()
{
	PresentTimingGLX::SetWindow(nullptr, 0);
	if (X11IOErrorSeen)
	{
		// The connection is gone: talking to it would only raise the error again.
		X11Display = nullptr;
		X11Window = 0;
		g_HiddenWindow = 0;
		g_MainContext = nullptr;
		g_RenderContext = nullptr;
		g_pScreenConfig = nullptr;
		return;
	}

	if (!m_bWasWindowed)
	{
		RestoreVideoMode();
		XUngrabKeyboard(X11Display, CurrentTime);
	}
	if (g_MainContext != nullptr || g_RenderContext != nullptr)
		glXMakeCurrent(X11Display, None, nullptr);
	if (g_MainContext != nullptr)
	{
		glXDestroyContext(X11Display, g_MainContext);
		g_MainContext = nullptr;
	}
	if (g_RenderContext != nullptr)
	{
		glXDestroyContext(X11Display, g_RenderContext);
		g_RenderContext = nullptr;
	}
	if (X11Window != 0)
	{
		XDestroyWindow(X11Display, X11Window);
		X11Window = 0;
	}
	if (g_HiddenWindow != 0)
	{
		XDestroyWindow(X11Display, g_HiddenWindow);
		g_HiddenWindow = 0;
	}
	if (g_pScreenConfig != nullptr)
	{
		XRRFreeScreenConfigInfo(g_pScreenConfig);
		g_pScreenConfig = nullptr;
	}
	DisconnectFromXServer();
}

void *LowLevelWindow_X11::GetProcAddress(const char *name)
{
	return reinterpret_cast<void *>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
}

std::string LowLevelWindow_X11::CreateWindowAndContexts(const VideoModeParams &p)
{
	if (p.bpp != 16 && p.bpp != 32)
		return "Unsupported colour depth: " + std::to_string(p.bpp) + " bits.";

	const int red = p.bpp == 32 ? 8 : 5;
	const int green = p.bpp == 32 ? 8 : 6;
	const int blue = p.bpp == 32 ? 8 : 5;
	int attributes[] = {GLX_RED_SIZE, red, GLX_GREEN_SIZE, green, GLX_BLUE_SIZE, blue, GLX_DEPTH_SIZE, 16,
	                    GLX_RGBA, GLX_DOUBLEBUFFER, None};
	XVisualInfo *visual = glXChooseVisual(X11Display, DefaultScreen(X11Display), attributes);
	if (visual == nullptr)
		return "No visual available for that depth.";
	std::unique_ptr<XVisualInfo, int (*)(void *)> visualHolder(visual, XFree);

	// The old contexts go before their windows do.
	if (g_MainContext != nullptr || g_RenderContext != nullptr)
		glXMakeCurrent(X11Display, None, nullptr);

	Window window = X11Window;
	if (!CreateGameWindow(window, visual->screen, visual->depth, visual->visual, p.width, p.height, !p.windowed))
	{
		X11Window = 0;
		PresentTimingGLX::SetWindow(nullptr, 0);
		return "Failed to create the window.";
	}
	X11Window = window;
	PresentTimingGLX::SetWindow(X11Display, X11Window);

	Window hidden = g_HiddenWindow;
	if (!CreateGameWindow(hidden, visual->screen, visual->depth, visual->visual, p.width, p.height, !p.windowed))
		RageException::Throw("Failed to create the alt window.");
	g_HiddenWindow = hidden;

	XChangeProperty(X11Display, X11Window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
	                reinterpret_cast<const unsigned char *>(p.windowTitle.data()),
	                static_cast<int>(p.windowTitle.size()));

	if (g_MainContext != nullptr)
		glXDestroyContext(X11Display, g_MainContext);
	if (g_RenderContext != nullptr)
		glXDestroyContext(X11Display, g_RenderContext);
	g_MainContext = glXCreateContext(X11Display, visual, nullptr, True);
	g_RenderContext = glXCreateContext(X11Display, visual, g_MainContext, True);
	glXMakeCurrent(X11Display, X11Window, g_MainContext);
	return std::string();
}

std::string LowLevelWindow_X11::TryVideoMode(const VideoModeParams &p, bool &bNewDeviceOut)
{
	EventMaskRestorer maskRestorer;
	Window root = DefaultRootWindow(X11Display);

	const bool bHadContext = g_MainContext != nullptr;
	if (bHadContext && p.bpp == m_CurrentParams.bpp && p.windowed == m_bWasWindowed)
	{
		bNewDeviceOut = false;
		maskRestorer.Extend(root);
		if (!p.windowed)
			XResizeWindow(X11Display, X11Window, static_cast<unsigned>(p.width), static_cast<unsigned>(p.height));
	}
	else
	{
		bNewDeviceOut = true;
		const std::string error = CreateWindowAndContexts(p);
		if (!error.empty())
			return error;

		maskRestorer.Extend(root);
		XMapWindow(X11Display, X11Window);
		XEvent event;
		do
			XWindowEvent(X11Display, X11Window, StructureNotifyMask, &event);
		while (event.type != MapNotify);

		if (!bHadContext)
		{
			const GLenum err = glewInit();
			if (err != GLEW_OK)
				FAIL_M("Assertion 'err == GLEW_OK' failed");
		}
	}

	// A failed request may already have replaced the contexts; the caller only
	// hears of it from the next request that succeeds.
	m_bContextsReplaced = m_bContextsReplaced || bNewDeviceOut;

	int width = p.width;
	int height = p.height;
	bool offscreen = false;
	int rate = 0;
	const std::string error =
		p.windowed ? ApplyWindowedMode(p, root, width, height, offscreen, rate) : ApplyFullscreenMode(p, rate);
	if (!error.empty())
		return error;
	bNewDeviceOut = m_bContextsReplaced;
	m_bContextsReplaced = false;

	m_CurrentParams = ActualVideoModeParams(p);
	m_CurrentParams.windowWidth = width;
	m_CurrentParams.windowHeight = height;
	m_CurrentParams.offscreenRendering = offscreen;
	m_CurrentParams.rate = rate;

	// The refresh period is measured afresh in the new mode.
	PresentTimingGLX::ClearAnchor();

	ApplySwapInterval();
	XSync(X11Display, False);
	return std::string();
}

std::string LowLevelWindow_X11::ApplyWindowedMode(const VideoModeParams &p, unsigned long root, int &iWidth,
                                                  int &iHeight, bool &bOffscreen, int &iRate)
{
	if (!m_bWasWindowed)
	{
		RestoreVideoMode();
		XUngrabKeyboard(X11Display, CurrentTime);
		m_bWasWindowed = true;
	}

	const Atom fullscreen = XInternAtom(X11Display, "_NET_WM_STATE_FULLSCREEN", False);
	const Atom maxVert = XInternAtom(X11Display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
	const Atom maxHorz = XInternAtom(X11Display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);

	if (p.fullscreenBorderless)
	{
		DisplaySpecs specs;
		GetDisplaySpecs(specs);
		const DisplaySpec *target = ChooseBorderlessTarget(specs, p.displayId);
		if (target == nullptr)
			return "Unable to find destination monitor for fullscreen borderless";

		iWidth = static_cast<int>(target->currentMode()->width);
		iHeight = static_cast<int>(target->currentMode()->height);
		bOffscreen = iWidth != p.width || iHeight != p.height;

		XSizeHints hints{};
		hints.flags = 0;
		XSetWMNormalHints(X11Display, X11Window, &hints);

		if (!(g_bUseFullscreenMonitors && SendFullscreenMonitors(*target)))
		{
			SendNetWmState(root, 0, maxHorz);
			SendNetWmState(root, 0, maxVert);
			SendNetWmState(root, 0, fullscreen);
			XFlush(X11Display);
			XResizeWindow(X11Display, X11Window, static_cast<unsigned>(iWidth), static_cast<unsigned>(iHeight));
			XMoveWindow(X11Display, X11Window, target->currentBounds().left, target->currentBounds().top);
			XRaiseWindow(X11Display, X11Window);
			SendNetWmState(root, 1, fullscreen);
			SendNetWmState(root, 1, maxHorz);
			SendNetWmState(root, 1, maxVert);
		}
		iRate = 60;
		return std::string();
	}

	SendNetWmState(root, 0, fullscreen);
	// A kept window gets the new size too; without a window manager nobody
	// else would apply it.
	XResizeWindow(X11Display, X11Window, static_cast<unsigned>(p.width), static_cast<unsigned>(p.height));
	XSizeHints hints{};
	hints.flags = PMinSize | PMaxSize | PWinGravity;
	hints.min_width = hints.max_width = p.width;
	hints.min_height = hints.max_height = p.height;
	hints.win_gravity = CenterGravity;
	XSetWMNormalHints(X11Display, X11Window, &hints);
	SendNetWmState(root, 1, maxVert);
	SendNetWmState(root, 1, maxHorz);
	iRate = 60;
	return std::string();
}

std::string LowLevelWindow_X11::ApplyFullscreenMode(const VideoModeParams &p, int &iRate)
{
	RestoreVideoMode();
	X11ModeQueries_Xlib queries(X11Display, X11Window, g_pScreenConfig);
	// From here the window is a fullscreen one (override-redirect), even when
	// the mode change fails: a window request that follows makes a new one.
	m_bWasWindowed = false;

	if (p.displayId.empty() || p.displayId == XSCREEN_RANDR)
	{
		const std::string error = SetWholeScreenMode(queries, p.width, p.height, g_ModeChange);
		if (!error.empty())
			return error;
		XMoveWindow(X11Display, X11Window, 0, 0);
		iRate = 60;
	}
	else
	{
		if (!g_bUseXRandR12)
			return "Display output " + p.displayId + " needs XRandR 1.2";
		OutputModeResult result;
		const std::string error = SetOutputMode(queries, g_iRandRMajor, g_iRandRMinor, p.displayId, p.width,
		                                        p.height, p.rate, g_ModeChange, result);
		if (!error.empty())
			return error;
		XMoveWindow(X11Display, X11Window, result.x, result.y);
		iRate = result.rate;
	}

	m_bWasWindowed = false;
	XRaiseWindow(X11Display, X11Window);
	return GrabKeyboard();
}

std::string LowLevelWindow_X11::GrabKeyboard()
{
	const bool granted = RetryUntilGranted(
		[] {
			return XGrabKeyboard(X11Display, X11Window, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
			       GrabSuccess;
		},
		KEYBOARD_GRAB_SECONDS);
	if (!granted)
		return "Failed to grab the keyboard";
	return std::string();
}

void LowLevelWindow_X11::ApplySwapInterval()
{
	const int interval = m_CurrentParams.vsync ? 1 : 0;
	if (HasGlxExtension("GLX_EXT_swap_control"))
	{
		if (auto swapInterval = LoadGlx<void (*)(Display *, GLXDrawable, int)>("glXSwapIntervalEXT"))
		{
			swapInterval(X11Display, X11Window, interval);
			return;
		}
	}
	if (HasGlxExtension("GLX_MESA_swap_control"))
	{
		if (auto swapInterval = LoadGlx<int (*)(unsigned)>("glXSwapIntervalMESA"))
		{
			swapInterval(static_cast<unsigned>(interval));
			return;
		}
	}
	if (HasGlxExtension("GLX_SGI_swap_control"))
	{
		if (auto swapInterval = LoadGlx<int (*)(int)>("glXSwapIntervalSGI"))
		{
			swapInterval(interval);
			return;
		}
	}
	m_CurrentParams.vsync = false;
}

void LowLevelWindow_X11::RestoreVideoMode()
{
	X11ModeQueries_Xlib queries(X11Display, X11Window, g_pScreenConfig);
	RestoreModes(queries, g_bUseXRandR12, g_ModeChange);
}

void LowLevelWindow_X11::GetDisplaySpecs(DisplaySpecs &out) const
{
	Window window = 0;
	XWindowAttributes attributes;
	if (X11Window != 0 && XGetWindowAttributes(X11Display, X11Window, &attributes) != 0)
		window = X11Window;
	X11ModeQueries_Xlib queries(X11Display, window, g_pScreenConfig);
	BuildDisplaySpecs(queries, g_bUseXRandR12, out);
}

void LowLevelWindow_X11::LogDebugInformation() const
{
	const GLXContext context = glXGetCurrentContext();
	const bool direct = context != nullptr && glXIsDirect(X11Display, context);
	LOG->LogInfo("Direct rendering: %s", direct ? "yes" : "no");
}

bool LowLevelWindow_X11::IsSoftwareRenderer(std::string &sErrorOut)
{
	const GLXContext context = glXGetCurrentContext();
	if (context != nullptr && glXIsDirect(X11Display, context))
		return false;
	sErrorOut = "Direct rendering is not available.";
	return true;
}

void LowLevelWindow_X11::SwapBuffers()
{
	glXSwapBuffers(X11Display, X11Window);
	PresentTimingGLX::CountPresent();

	if (!DisableScreenSaverPref())
		return;
	const double now = GetTimeSinceStart();
	if (now - m_fLastScreenSaverPoke <= static_cast<double>(m_fScreenSaverPokeInterval))
		return;
	m_fLastScreenSaverPoke = now;
	XLockDisplay(X11Display);
	int eventBase, errorBase, major, minor;
	if (XTestQueryExtension(X11Display, &eventBase, &errorBase, &major, &minor))
	{
		XTestFakeRelativeMotionEvent(X11Display, 0, 0, 0);
		XSync(X11Display, False);
	}
	XUnlockDisplay(X11Display);
}

bool LowLevelWindow_X11::SupportsRenderToTexture() const
{
	const char *version = glXQueryServerString(X11Display, DefaultScreen(X11Display), GLX_VERSION);
	return GlxVersionSupportsPbuffers(version);
}

RenderTarget *LowLevelWindow_X11::CreateRenderTarget()
{
	return new RenderTarget_X11(this);
}

bool LowLevelWindow_X11::SupportsFullscreenBorderlessWindow() const
{
	return WindowManagerSupports(XInternAtom(X11Display, "_NET_WM_STATE_FULLSCREEN", False));
}

bool LowLevelWindow_X11::SupportsThreadedRendering() const
{
	return g_RenderContext != nullptr;
}

void LowLevelWindow_X11::BeginConcurrentMainThread()
{
	const bool b = glXMakeCurrent(X11Display, g_HiddenWindow, g_MainContext);
	ASSERT(b);
}

void LowLevelWindow_X11::EndConcurrentMainThread()
{
	const bool b = glXMakeCurrent(X11Display, X11Window, g_MainContext);
	ASSERT(b);
}

void LowLevelWindow_X11::BeginConcurrentRendering()
{
	const bool b = glXMakeCurrent(X11Display, X11Window, g_RenderContext);
	ASSERT(b);
}

void LowLevelWindow_X11::EndConcurrentRendering()
{
	const bool b = glXMakeCurrent(X11Display, None, nullptr);
	ASSERT(b);
}

namespace
{
	int g_iTrappedErrors = 0;
	int CountXError(Display *, XErrorEvent *)
	{
		++g_iTrappedErrors;
		return 0;
	}
}

bool X11RunTrappingErrors(const std::function<void()> &calls)
{
	XSync(X11Display, False);
	g_iTrappedErrors = 0;
	XErrorHandler previous = XSetErrorHandler(CountXError);
	calls();
	XSync(X11Display, False);
	XSetErrorHandler(previous);
	return g_iTrappedErrors == 0;
}

bool GlxVersionSupportsPbuffers(const char *version)
{
	return version != nullptr && std::strtof(version, nullptr) >= 1.3f;
}

__GLXcontextRec *X11MainContext()
{
	return g_MainContext;
}
