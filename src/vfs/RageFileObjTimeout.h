#pragma once
// A file of a time-out mount: every call on the wrapped driver's file object
// runs on the mount's worker thread. Once a request fails to come back in
// time the inner file is given up and later calls fail with
// "Operation timed out".

#include <functional>

#include "RageFileObj.h"

class ThreadedFileWorker;

class RageFileObjTimeout : public RageFileObj
{
public:
	// fileSize: measured at open for reading; 0 for a file opened for writing.
	RageFileObjTimeout(ThreadedFileWorker *worker, RageFileBasic *file, int fileSize, int mode);
	~RageFileObjTimeout() override;

	bool Close() override;
	RageFileBasic *Copy() const override;
	int GetFileSize() const override { return m_iFileSize; }

	// Made public for the driver, which sets the buffers up after opening.
	using RageFileObj::AllocateReadBuffer;
	using RageFileObj::AllocateWriteBuffer;

protected:
	int SeekInternal(int offset) override;
	int ReadInternal(void *buffer, size_t bytes) override;
	int WriteInternal(const void *buffer, size_t bytes) override;
	int FlushInternal() override;

private:
	RageFileObjTimeout(const RageFileObjTimeout &other, RageFileBasic *file);

	// Runs work on the inner file on the worker thread; its result, or -1.
	int RunOnFile(std::function<int(RageFileBasic &)> work);
	void GiveUp() const;

	ThreadedFileWorker *m_pWorker;
	mutable RageFileBasic *m_pFile;
	int m_iFileSize;
	int m_iMode;
};
