#pragma once
// What the X11 window asks of XRandR and Xinerama to list and change display
// modes, as plain records. X11ModeQueries_Xlib asks the server; tests answer
// with scripted records, so the choices of X11VideoModes run without X.

#include <cstdint>
#include <string>
#include <vector>

// An XRandR id (output, CRTC or mode); 0 is none.
using RandrId = unsigned long;

// XRandR's rotation bits (RR_Rotate_0 ... RR_Rotate_270).
constexpr uint16_t RANDR_ROTATE_0 = 1;
constexpr uint16_t RANDR_ROTATE_90 = 2;
constexpr uint16_t RANDR_ROTATE_180 = 4;
constexpr uint16_t RANDR_ROTATE_270 = 8;

struct RandrMode
{
	RandrId id = 0;
	unsigned width = 0;
	unsigned height = 0;
	unsigned long dotClock = 0;
	unsigned hTotal = 0;
	unsigned vTotal = 0;
};
// Refreshes per second: dotClock / (hTotal * vTotal); 0 when any is 0.
double RandrModeRate(const RandrMode &mode);

struct RandrCrtc
{
	RandrId id = 0;
	int x = 0;
	int y = 0;
	RandrId mode = 0; // 0: drives nothing
	uint16_t rotation = RANDR_ROTATE_0;
	std::vector<RandrId> outputs; // the outputs it drives now
	unsigned long timestamp = 0;

	bool Rotated() const { return (rotation & (RANDR_ROTATE_90 | RANDR_ROTATE_270)) != 0; }
};

struct RandrOutput
{
	RandrId id = 0;
	std::string name;
	bool connected = false;
	RandrId crtc = 0; // 0: not driven
	std::vector<RandrId> modes;
	std::vector<RandrId> possibleCrtcs;
};

// The per-output picture of one X screen.
struct RandrResources
{
	std::vector<RandrId> crtcs;
	std::vector<RandrId> outputs;
	std::vector<RandrMode> modes;
};

// One size of the whole-screen interface with its rates.
struct ScreenSize
{
	int width = 0;
	int height = 0;
	std::vector<short> rates;
};

// One monitor of Xinerama's list.
struct XineramaMonitor
{
	int screenNumber = 0;
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
};

class X11ModeQueries
{
public:
	virtual ~X11ModeQueries() = default;

	// ---- The whole-screen interface.
	// The sizes of the default screen, in the server's order.
	virtual std::vector<ScreenSize> GetScreenSizes() = 0;
	// Size index and rotation of the configuration read when the window was made.
	virtual void GetSavedScreenConfig(uint16_t &sizeIndex, uint16_t &rotation) = 0;
	// Size index and rate in force now; false when the server cannot say.
	virtual bool GetCurrentScreenConfig(uint16_t &sizeIndex, short &rate) = 0;
	// True when the server accepted the configuration.
	virtual bool SetScreenConfig(int sizeIndex, uint16_t rotation) = 0;

	// ---- The per-output interface (XRandR 1.2).
	virtual bool GetScreenResources(RandrResources &out) = 0;
	virtual bool GetOutputInfo(RandrId output, RandrOutput &out) = 0;
	virtual bool GetCrtcInfo(RandrId crtc, RandrCrtc &out) = 0;
	// The primary output of the game window's screen; 0 when none is named.
	virtual RandrId GetPrimaryOutput() = 0;
	// The mode on the CRTC at its present position and rotation, for the
	// outputs it drives now. True when the server accepted it.
	virtual bool SetCrtcConfig(const RandrCrtc &crtc, RandrId mode) = 0;

	// ---- Xinerama.
	// The monitors; empty when Xinerama gives none.
	virtual std::vector<XineramaMonitor> GetMonitors() = 0;
};
