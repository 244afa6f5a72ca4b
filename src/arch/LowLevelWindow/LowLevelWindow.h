#pragma once
// The platform window the renderers draw into: the connection to the display
// server, the window and its GL contexts, video modes, presenting, the list of
// displays, off-screen render targets of the window's own kind, and moving the
// GL contexts between the main and the render thread. A renderer makes one
// with LowLevelWindow::Create when it starts, owns it and deletes it with
// itself.

#include <string>

#include "DisplaySpec.h"
#include "RageDisplay.h"

class RenderTarget;

class LowLevelWindow
{
public:
	// The window of this platform (X11), owned by the caller. Ends the program
	// when no display server can be reached.
	static LowLevelWindow *Create();

	LowLevelWindow() = default;
	virtual ~LowLevelWindow() = default;
	LowLevelWindow(const LowLevelWindow &) = delete;
	LowLevelWindow &operator=(const LowLevelWindow &) = delete;

	// A GL entry point by name; null when there is none.
	virtual void *GetProcAddress(const char *name) = 0;
	// Applies the mode. The first call creates the window and its contexts.
	// bNewDeviceOut tells whether the GL contexts were replaced (the caller
	// then re-creates its GL objects). Returns an error text, empty on success;
	// on failure the current mode stays as it was.
	virtual std::string TryVideoMode(const VideoModeParams &p, bool &bNewDeviceOut) = 0;
	// Adds the displays and their modes to the set.
	virtual void GetDisplaySpecs(DisplaySpecs &out) const = 0;
	virtual void LogDebugInformation() const {}
	// True when drawing would not be hardware-direct; sets the reason.
	virtual bool IsSoftwareRenderer(std::string & /*sErrorOut*/) { return false; }
	// Presents the back buffer.
	virtual void SwapBuffers() = 0;
	// Once per frame after the present.
	virtual void Update() {}
	// The mode in force: the requested fields as applied, the window's size and
	// whether the renderer draws off screen and scales into the window.
	virtual ActualVideoModeParams GetActualVideoModeParams() const = 0;

	virtual bool SupportsRenderToTexture() const { return false; }
	// A new, not yet created render target of the window's kind, owned by the
	// caller; null when the window has none.
	virtual RenderTarget *CreateRenderTarget() { return nullptr; }
	// The framebuffer-object name that stands for the window; 0 is the default
	// framebuffer.
	virtual unsigned GetDefaultFramebuffer() const { return 0; }
	virtual bool SupportsFullscreenBorderlessWindow() const { return false; }

	virtual bool SupportsThreadedRendering() const { return false; }
	// Main thread, before the render thread draws: the main thread keeps a
	// context for uploads while the window belongs to the render thread.
	virtual void BeginConcurrentMainThread() {}
	// Main thread, after the render thread finished.
	virtual void EndConcurrentMainThread() {}
	// Render thread, before it draws.
	virtual void BeginConcurrentRendering() {}
	// Render thread, when it is done.
	virtual void EndConcurrentRendering() {}
};
