#pragma once
// The X11 window's present counter and present-timing query, read through
// GLX_OML_sync_control. The window module calls SetWindow when it creates or
// destroys the game window, CountPresent after each buffer swap and
// ClearAnchor after each successful mode set; while a window is set, frame
// pacing reads this module as its PresentTimingSource.

#include <cstdint>

#include "FramePacing.h"

struct _XDisplay;

namespace PresentTimingGLX
{
	// A new game window (the present count starts again at 0); a null display
	// or a window of 0 uninstalls the source.
	void SetWindow(_XDisplay *pDisplay, unsigned long window);
	// One buffer swap made on the game window.
	void CountPresent();
	// The refresh period is measured afresh from the next query.
	void ClearAnchor();

	// The OML readings of one query.
	struct SyncValues
	{
		int64_t ust = 0; // µs of CLOCK_MONOTONIC
		int64_t msc = 0; // refresh counter
		int64_t sbc = 0; // completed swaps
	};

	// Where the refresh period is measured from; time 0 means not set.
	struct Anchor
	{
		int64_t time_us = 0;
		int64_t counter = 0;
	};

	// Builds the record from the readings: `current` from the sync values,
	// `pCompleted` from waiting for swap `current.sbc` (null when there was
	// none or it failed), with the monotonic clock and the program timer read
	// now. False when the UST is not the monotonic clock. Moves the anchor
	// when it is not set or lies beyond the counter.
	bool MakePresentTiming(const SyncValues &current, const SyncValues *pCompleted, int64_t monotonic_us,
		int64_t programNow_us, int64_t presentCount, Anchor &anchor, PresentTiming &out);
}
