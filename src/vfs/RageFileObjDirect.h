#pragma once
// A file of an operating-system folder, over a file descriptor. A write that
// is not in place goes to a temporary file beside the target and replaces the
// target only when Close succeeds.

#include "RageFileObj.h"

class RageFileObjDirect : public RageFileObj
{
public:
	// tempPath: the file being written (the target itself with ModeInPlace);
	// empty for reading.
	RageFileObjDirect(const std::string &path, int fd, int mode, const std::string &tempPath);
	~RageFileObjDirect() override;

	bool Close() override;
	std::string GetRealPath() const override { return m_sPath; }
	RageFileBasic *Copy() const override;
	int GetFileSize() const override;
	int GetFileDescriptor() const override { return m_iFD; }

protected:
	int SeekInternal(int offset) override;
	int ReadInternal(void *buffer, size_t bytes) override;
	int WriteInternal(const void *buffer, size_t bytes) override;
	int FlushInternal() override;

private:
	bool SyncBeforeClose();
	bool IsTempWrite() const;

	int m_iFD;
	int m_iMode;
	std::string m_sPath;
	std::string m_sTempPath;
	bool m_bWriteFailed = false;
};

// Opens an operating-system path for the mode; null with `error` set (errno).
RageFileObjDirect *OpenDirectFileObject(const std::string &path, int mode, int &error);
