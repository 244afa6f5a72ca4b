#pragma once
// A driver of mount type "fake" whose behaviour a test sets: it records the
// mode of each open, hands out in-memory files for writing (optionally ones
// that write short), and can stop a folder listing half-way until released.

#include <condition_variable>
#include <mutex>
#include <string>

#include "FilenameDB.h"
#include "RageFileDriver.h"

namespace FakeDriver
{
	struct Control
	{
		int lastMode = 0;
		bool shortWrites = false;
		bool closeCalled = false;
		// A listing of this folder (driver path with its slash) waits for Release.
		std::string blockFolder;
		std::mutex m;
		std::condition_variable cv;
		bool listingStarted = false, released = false;

		void WaitForListing();
		void Release();
	};

	// Reset by each new "fake" mount.
	Control &Get();
}
