#pragma once
// A mount (type "TIMEOUT") that wraps another mounted driver, named by its
// mount point as the root, and runs everything on that driver on a worker
// thread with time limits, so a stalled device cannot freeze the game.

#include "RageFileDriver.h"

class ThreadedFileWorker;

class RageFileDriverTimeout : public RageFileDriver
{
public:
	explicit RageFileDriverTimeout(const std::string &root);
	~RageFileDriverTimeout() override;

	RageFileBasic *Open(const std::string &path, int mode, int &error) override;
	void FlushDirCache(const std::string &path) override;
	bool Move(const std::string &oldPath, const std::string &newPath) override;
	bool Remove(const std::string &path) override;

	// seconds >= 0: requests after now + seconds fail at once; negative removes it.
	void SetDeadline(float seconds);
	// Grows by one per refused, timed-out or failed request.
	int GetFailureCount() const;

private:
	ThreadedFileWorker *m_pWorker;
};
