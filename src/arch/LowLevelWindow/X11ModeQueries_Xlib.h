#pragma once
// The mode questions of X11ModeQueries asked of a live X server through
// XRandR and Xinerama, for the game window's screen.

#include "X11ModeQueries.h"

struct _XDisplay;
struct _XRRScreenConfiguration;

class X11ModeQueries_Xlib : public X11ModeQueries
{
public:
	// `savedConfig` is the whole-screen configuration read when the window was
	// made (not owned); `window` the game window, 0 for the default screen's root.
	X11ModeQueries_Xlib(_XDisplay *display, unsigned long window, _XRRScreenConfiguration *savedConfig);

	std::vector<ScreenSize> GetScreenSizes() override;
	void GetSavedScreenConfig(uint16_t &sizeIndex, uint16_t &rotation) override;
	bool GetCurrentScreenConfig(uint16_t &sizeIndex, short &rate) override;
	bool SetScreenConfig(int sizeIndex, uint16_t rotation) override;

	bool GetScreenResources(RandrResources &out) override;
	bool GetOutputInfo(RandrId output, RandrOutput &out) override;
	bool GetCrtcInfo(RandrId crtc, RandrCrtc &out) override;
	RandrId GetPrimaryOutput() override;
	bool SetCrtcConfig(const RandrCrtc &crtc, RandrId mode) override;

	std::vector<XineramaMonitor> GetMonitors() override;

private:
	// The game window when there is one, else the default screen's root.
	unsigned long Drawable() const;

	_XDisplay *m_pDisplay;
	unsigned long m_Window;
	_XRRScreenConfiguration *m_pSavedConfig;
};
