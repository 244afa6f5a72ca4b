#pragma once
// The X11 window: Xlib, GLX, XRandR, Xinerama, the DPMS part of Xext and
// XTest. Only one exists at a time; its connection and game window are
// module-level values that the X11 keyboard input handler reads as well.
// Its presents are counted for frame pacing through PresentTimingGLX.
// This header keeps the X headers out (their macros clash with ordinary
// names): the X types appear under their underlying C types.

#include <cstdint>
#include <functional>
#include <string>

#include "LowLevelWindow.h"

struct _XDisplay;

// The open connection to the X server; null while closed.
extern _XDisplay *X11Display;
// The game window (an X window id); 0 while none.
extern unsigned long X11Window;
// Set by the X I/O error handler just before it raises the fatal error;
// while set, nobody talks to the X server any more.
extern bool X11IOErrorSeen;

class LowLevelWindow_X11 : public LowLevelWindow
{
public:
	// Connects to the X server (DISPLAY); ends the program when it cannot.
	LowLevelWindow_X11();
	~LowLevelWindow_X11() override;

	void *GetProcAddress(const char *name) override;
	std::string TryVideoMode(const VideoModeParams &p, bool &bNewDeviceOut) override;
	void GetDisplaySpecs(DisplaySpecs &out) const override;
	void LogDebugInformation() const override;
	bool IsSoftwareRenderer(std::string &sErrorOut) override;
	void SwapBuffers() override;
	void Update() override {}
	ActualVideoModeParams GetActualVideoModeParams() const override { return m_CurrentParams; }

	bool SupportsRenderToTexture() const override;
	RenderTarget *CreateRenderTarget() override;
	unsigned GetDefaultFramebuffer() const override { return 0; }
	bool SupportsFullscreenBorderlessWindow() const override;

	bool SupportsThreadedRendering() const override;
	void BeginConcurrentMainThread() override;
	void EndConcurrentMainThread() override;
	void BeginConcurrentRendering() override;
	void EndConcurrentRendering() override;

	// Puts back what an exclusive-fullscreen mode changed (the whole-screen
	// size or one output's mode).
	void RestoreVideoMode();

	// Seconds between two screen-saver pokes while frames are presented.
	void SetScreenSaverPokeInterval(float seconds) { m_fScreenSaverPokeInterval = seconds; }

private:
	// Makes the game window, the hidden window and both contexts anew.
	std::string CreateWindowAndContexts(const VideoModeParams &p);
	std::string ApplyWindowedMode(const VideoModeParams &p, unsigned long root, int &iWidth,
	                              int &iHeight, bool &bOffscreen, int &iRate);
	std::string ApplyFullscreenMode(const VideoModeParams &p, int &iRate);
	std::string GrabKeyboard();
	void ApplySwapInterval();

	bool m_bWasWindowed = true;
	// The contexts were replaced by a request that then failed.
	bool m_bContextsReplaced = false;
	ActualVideoModeParams m_CurrentParams;
	double m_fLastScreenSaverPoke = 0;
	float m_fScreenSaverPokeInterval = 60;
};

// Whether a server GLX version text ("1.4 ...") offers pbuffers (1.3 and later).
bool GlxVersionSupportsPbuffers(const char *version);

// Runs the calls with X protocol errors caught instead of logged, waiting for
// the server's answer; true when none came. Main thread only.
bool X11RunTrappingErrors(const std::function<void()> &calls);

struct __GLXcontextRec;
// The main thread's GLX context, which render-target contexts share with; null while none.
__GLXcontextRec *X11MainContext();
