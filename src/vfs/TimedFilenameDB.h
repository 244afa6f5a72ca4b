#pragma once
// The name cache of a time-out mount: folders are copied from the wrapped
// driver's cache on the worker thread. Folders never expire; one that could
// not be listed is marked incomplete and asked for again at the next look-up.

#include "FilenameDB.h"

class ThreadedFileWorker;

class TimedFilenameDB : public FilenameDB
{
public:
	void SetWorker(ThreadedFileWorker *worker) { m_pWorker = worker; }
	void CacheFile(const std::string &path) override;

protected:
	void PopulateFileSet(FileSet &set, const std::string &folder) override;

private:
	ThreadedFileWorker *m_pWorker = nullptr;
};
