#pragma once
// A byte range of another file object, read as a file of its own from 0.
// The source is positioned before every read, so several slices may share
// one source as long as they take turns. A source that ends before the range
// does fails reads and seeks with "Unexpected end of file".

#include "RageFileObj.h"

class RageFileDriverSlice : public RageFileObj
{
public:
	RageFileDriverSlice(RageFileBasic *source, int offset, int length);
	RageFileDriverSlice(const RageFileDriverSlice &other);
	~RageFileDriverSlice() override;

	// Whether the slice deletes its source.
	void DeleteFileWhenFinished(bool owns = true) { m_bFileOwned = owns; }

	int GetFileSize() const override { return m_iLength; }
	int GetFileDescriptor() const override { return m_pFile->GetFileDescriptor(); }
	RageFileBasic *Copy() const override;

protected:
	int ReadInternal(void *buffer, size_t bytes) override;
	int SeekInternal(int offset) override;
	int WriteInternal(const void *buffer, size_t bytes) override;
	int FlushInternal() override { return 0; }

private:
	// Seeks the source to the range's offset + position; the position reached, or -1.
	int SeekSource(int position);

	RageFileBasic *m_pFile;
	int m_iPosition = 0;
	int m_iOffset;
	int m_iLength;
	bool m_bFileOwned = false;
};
