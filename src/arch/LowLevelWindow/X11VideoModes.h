#pragma once
// The display-mode choices of the X11 window: which whole-screen size or
// output mode a fullscreen request gets, how a change is put back, the
// display specs, the monitor a borderless window covers, and the bounded
// keyboard grab. All of it asks the server through X11ModeQueries.

#include <functional>
#include <string>
#include <vector>

#include "DisplaySpec.h"
#include "X11ModeQueries.h"

// The id of the display spec that stands for the whole X screen.
extern const char *const XSCREEN_RANDR;

// What an exclusive-fullscreen mode changed, to be put back.
struct X11ModeChange
{
	// The whole-screen change.
	bool changed = false;
	uint16_t savedSizeIndex = 0;
	uint16_t savedRotation = RANDR_ROTATE_0;
	// The output change: the CRTC (0 none) and the mode it had before.
	RandrId changedCrtc = 0;
	RandrId savedMode = 0;
};

// The whole-screen interface: sets the size of width x height. Returns an
// error text, empty on success.
std::string SetWholeScreenMode(X11ModeQueries &q, int width, int height, X11ModeChange &change);

// Where the game window goes after an output's mode was set, and its rate.
struct OutputModeResult
{
	int rate = 0;
	int x = 0;
	int y = 0;
};
// The per-output interface: the output named displayId (or a fallback) gets
// the mode of width x height nearest the rate (the highest rate for 0).
// Returns an error text, empty on success; when there is no such mode the
// CRTC is left alone.
std::string SetOutputMode(X11ModeQueries &q, int randrMajor, int randrMinor, const std::string &displayId,
                          int width, int height, int rate, X11ModeChange &change, OutputModeResult &result);

// The output a request goes to: the one named displayId; else the connected
// primary (XRandR 1.3 and later); else the last connected; else the last
// driven one; 0 when none.
RandrId ChooseTargetOutput(X11ModeQueries &q, const RandrResources &res, int randrMajor, int randrMinor,
                           const std::string &displayId);

struct ChosenMode
{
	RandrId id = 0; // 0: none of the size
	float rate = 0;
};
// The mode of width x height (height x width when rotated) the output lists,
// nearest the rate, or the highest for rate 0; the earliest among equals.
ChosenMode ChooseOutputMode(const std::vector<RandrMode> &modes, const RandrOutput &output, bool rotated,
                            int width, int height, int rate);

// Puts back what `change` records and clears it.
void RestoreModes(X11ModeQueries &q, bool useRandr12, X11ModeChange &change);

// The whole-screen spec and, with XRandR 1.2, one spec per output that lists modes.
void BuildDisplaySpecs(X11ModeQueries &q, bool useRandr12, DisplaySpecs &out);

// The spec with id displayId and a current mode; else the first spec with a
// current mode; null when none has one.
const DisplaySpec *ChooseBorderlessTarget(const DisplaySpecs &specs, const std::string &displayId);

// The Xinerama screen numbers of _NET_WM_FULLSCREEN_MONITORS.
struct FullscreenMonitors
{
	long top = 0;
	long bottom = 0;
	long left = 0;
	long right = 0;
};
// For the whole-screen spec, the monitors at the extreme origins; for an
// output's spec, the monitor at its place and of its size. False when none fits.
bool ChooseFullscreenMonitors(const std::vector<XineramaMonitor> &monitors, const DisplaySpec &spec,
                              FullscreenMonitors &out);

// Tries tryGrab until it succeeds or `seconds` have passed (at least once).
bool RetryUntilGranted(const std::function<bool()> &tryGrab, double seconds);
// How long a keyboard grab is retried before the request fails.
constexpr double KEYBOARD_GRAB_SECONDS = 1.5;
