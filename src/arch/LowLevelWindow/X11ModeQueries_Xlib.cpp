#include "X11ModeQueries_Xlib.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

X11ModeQueries_Xlib::X11ModeQueries_Xlib(_XDisplay *display, unsigned long window,
                                         _XRRScreenConfiguration *savedConfig)
	: m_pDisplay(display), m_Window(window), m_pSavedConfig(savedConfig)
{
}

unsigned long X11ModeQueries_Xlib::Drawable() const
{
	if (m_Window != 0)
		return m_Window;
	return RootWindow(m_pDisplay, DefaultScreen(m_pDisplay));
}

std::vector<ScreenSize> X11ModeQueries_Xlib::GetScreenSizes()
{
	std::vector<ScreenSize> out;
	const int screen = DefaultScreen(m_pDisplay);
	int count = 0;
	XRRScreenSize *sizes = XRRSizes(m_pDisplay, screen, &count);
	for (int i = 0; sizes != nullptr && i < count; ++i)
	{
		ScreenSize size;
		size.width = sizes[i].width;
		size.height = sizes[i].height;
		int rateCount = 0;
		short *rates = XRRRates(m_pDisplay, screen, i, &rateCount);
		for (int r = 0; rates != nullptr && r < rateCount; ++r)
			size.rates.push_back(rates[r]);
		out.push_back(size);
	}
	return out;
}

void X11ModeQueries_Xlib::GetSavedScreenConfig(uint16_t &sizeIndex, uint16_t &rotation)
{
	sizeIndex = 0;
	rotation = RANDR_ROTATE_0;
	if (m_pSavedConfig == nullptr)
		return;
	Rotation current = RR_Rotate_0;
	sizeIndex = XRRConfigCurrentConfiguration(m_pSavedConfig, &current);
	rotation = current;
}

bool X11ModeQueries_Xlib::GetCurrentScreenConfig(uint16_t &sizeIndex, short &rate)
{
	XRRScreenConfiguration *config = XRRGetScreenInfo(m_pDisplay, Drawable());
	if (config == nullptr)
		return false;
	Rotation rotation;
	sizeIndex = XRRConfigCurrentConfiguration(config, &rotation);
	rate = XRRConfigCurrentRate(config);
	XRRFreeScreenConfigInfo(config);
	return true;
}

bool X11ModeQueries_Xlib::SetScreenConfig(int sizeIndex, uint16_t rotation)
{
	// A fresh configuration carries the server's present timestamp; one read
	// before an earlier change would be refused as out of date.
	const Window root = RootWindow(m_pDisplay, DefaultScreen(m_pDisplay));
	XRRScreenConfiguration *config = XRRGetScreenInfo(m_pDisplay, root);
	if (config == nullptr)
		return false;
	const Status status = XRRSetScreenConfig(m_pDisplay, config, root, sizeIndex, rotation, CurrentTime);
	XRRFreeScreenConfigInfo(config);
	return status == Success;
}

bool X11ModeQueries_Xlib::GetScreenResources(RandrResources &out)
{
	XRRScreenResources *res = XRRGetScreenResources(m_pDisplay, Drawable());
	if (res == nullptr)
		return false;
	out = RandrResources();
	out.crtcs.assign(res->crtcs, res->crtcs + res->ncrtc);
	out.outputs.assign(res->outputs, res->outputs + res->noutput);
	for (int i = 0; i < res->nmode; ++i)
	{
		const XRRModeInfo &info = res->modes[i];
		RandrMode mode;
		mode.id = info.id;
		mode.width = info.width;
		mode.height = info.height;
		mode.dotClock = info.dotClock;
		mode.hTotal = info.hTotal;
		mode.vTotal = info.vTotal;
		out.modes.push_back(mode);
	}
	XRRFreeScreenResources(res);
	return true;
}

bool X11ModeQueries_Xlib::GetOutputInfo(RandrId output, RandrOutput &out)
{
	XRRScreenResources *res = XRRGetScreenResources(m_pDisplay, Drawable());
	if (res == nullptr)
		return false;
	XRROutputInfo *info = XRRGetOutputInfo(m_pDisplay, res, output);
	XRRFreeScreenResources(res);
	if (info == nullptr)
		return false;
	out = RandrOutput();
	out.id = output;
	out.name.assign(info->name, static_cast<size_t>(info->nameLen));
	out.connected = info->connection == RR_Connected;
	out.crtc = info->crtc;
	out.modes.assign(info->modes, info->modes + info->nmode);
	out.possibleCrtcs.assign(info->crtcs, info->crtcs + info->ncrtc);
	XRRFreeOutputInfo(info);
	return true;
}

bool X11ModeQueries_Xlib::GetCrtcInfo(RandrId crtc, RandrCrtc &out)
{
	XRRScreenResources *res = XRRGetScreenResources(m_pDisplay, Drawable());
	if (res == nullptr)
		return false;
	XRRCrtcInfo *info = XRRGetCrtcInfo(m_pDisplay, res, crtc);
	XRRFreeScreenResources(res);
	if (info == nullptr)
		return false;
	out = RandrCrtc();
	out.id = crtc;
	out.x = info->x;
	out.y = info->y;
	out.mode = info->mode;
	out.rotation = info->rotation;
	out.outputs.assign(info->outputs, info->outputs + info->noutput);
	out.timestamp = info->timestamp;
	XRRFreeCrtcInfo(info);
	return true;
}

RandrId X11ModeQueries_Xlib::GetPrimaryOutput()
{
	return XRRGetOutputPrimary(m_pDisplay, Drawable());
}

bool X11ModeQueries_Xlib::SetCrtcConfig(const RandrCrtc &crtc, RandrId mode)
{
	XRRScreenResources *res = XRRGetScreenResources(m_pDisplay, Drawable());
	if (res == nullptr)
		return false;
	std::vector<RROutput> outputs(crtc.outputs.begin(), crtc.outputs.end());
	const Status status = XRRSetCrtcConfig(m_pDisplay, res, crtc.id, crtc.timestamp, crtc.x, crtc.y, mode,
	                                       crtc.rotation, outputs.empty() ? nullptr : outputs.data(),
	                                       static_cast<int>(outputs.size()));
	XRRFreeScreenResources(res);
	return status == Success;
}

std::vector<XineramaMonitor> X11ModeQueries_Xlib::GetMonitors()
{
	std::vector<XineramaMonitor> out;
	int count = 0;
	XineramaScreenInfo *screens = XineramaQueryScreens(m_pDisplay, &count);
	for (int i = 0; screens != nullptr && i < count; ++i)
		out.push_back({screens[i].screen_number, screens[i].x_org, screens[i].y_org, screens[i].width,
		               screens[i].height});
	if (screens != nullptr)
		XFree(screens);
	return out;
}
