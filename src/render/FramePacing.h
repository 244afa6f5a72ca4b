#pragma once
// Frame pacing: per-frame counters of file-system work done on the frame thread.

namespace FramePacing
{
	// One file opened by a folder driver.
	void CountFileOpen();
	// One folder read from disk by a folder driver's name cache.
	void CountFolderRead();
}
