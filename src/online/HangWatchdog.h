#pragma once
// Watches the game loop for hangs; stays quiet once the program is crashing.

namespace HangWatchdog
{
	// Sets the process-wide crashing flag; returns its previous value.
	bool SetCrashing();
	bool IsCrashing();
}
