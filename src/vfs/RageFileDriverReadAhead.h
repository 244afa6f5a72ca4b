#pragma once
// Reads another file object, keeping a copy of its first bytes and asking the
// operating system to read ahead of the position and drop what lies far
// behind it.

#include <string>

#include "RageFileObj.h"

// Advice to the operating system about a file object's descriptor; nothing
// happens for an object without one. Offsets are relative to the descriptor's
// current position.
namespace OsCacheHints
{
	void Sequential(RageFileBasic &file);
	void WillNeed(RageFileBasic &file, int count);
	void Drop(RageFileBasic &file, int relativeStart, int count);
}

class RageFileDriverReadAhead : public RageFileObj
{
public:
	// readAheadSize -1: the cache size.
	RageFileDriverReadAhead(RageFileBasic *source, int cacheSize, int readAheadSize = -1);
	RageFileDriverReadAhead(const RageFileDriverReadAhead &other);
	~RageFileDriverReadAhead() override;

	void DeleteFileWhenFinished(bool owns = true) { m_bFileOwned = owns; }

	std::string GetError() const override { return m_pFile->GetError(); }
	void ClearError() override { m_pFile->ClearError(); }
	int Tell() const override { return m_iPosition; }
	int GetFileSize() const override { return m_pFile->GetFileSize(); }
	int GetFileDescriptor() const override { return m_pFile->GetFileDescriptor(); }
	RageFileBasic *Copy() const override;

protected:
	int ReadInternal(void *buffer, size_t bytes) override;
	int SeekInternal(int offset) override;
	int WriteInternal(const void *buffer, size_t bytes) override;
	int FlushInternal() override { return 0; }

private:
	RageFileBasic *m_pFile;
	int m_iPosition;
	bool m_bFileOwned = false;
	std::string m_sCachedHead;
	int m_iReadAheadSize;
	bool m_bServeFromCache = true;
};
