#pragma once
// Reads a raw deflate stream (no zlib or gzip wrapper) from a source object
// and delivers the uncompressed bytes, whose count is known in advance.
// Seeking backwards decompresses again from the source's offset 0.

#include <zlib.h>

#include "RageFileObj.h"

class RageFileObjInflate : public RageFileObj
{
public:
	RageFileObjInflate(RageFileBasic *source, int uncompressedSize);
	RageFileObjInflate(const RageFileObjInflate &other);
	~RageFileObjInflate() override;

	void DeleteFileWhenFinished(bool owns = true) { m_bFileOwned = owns; }

	int GetFileSize() const override { return m_iUncompressedSize; }
	int GetFileDescriptor() const override { return m_pFile->GetFileDescriptor(); }
	RageFileBasic *Copy() const override;

protected:
	int ReadInternal(void *buffer, size_t bytes) override;
	int SeekInternal(int offset) override;

private:
	static constexpr int INBUF_SIZE = 4096;
	void ResetStream();

	int m_iUncompressedSize;
	RageFileBasic *m_pFile;
	int m_iPosition = 0;
	bool m_bFileOwned = false;
	z_stream *m_pInflate;
	char m_InBuffer[INBUF_SIZE];
	char *m_pInBufferPtr;
	int m_iInBufferAvail = 0;
};
