#pragma once
// Compresses everything written to it into a raw deflate stream on a
// destination object (never owned). Flush ends the stream, so an object is
// flushed once, at its end.

#include <zlib.h>

#include "RageFileObj.h"

class RageFileObjDeflate : public RageFileObj
{
public:
	explicit RageFileObjDeflate(RageFileBasic *destination);
	~RageFileObjDeflate() override;

	int GetFileSize() const override { return m_pFile->GetFileSize(); }

protected:
	int WriteInternal(const void *buffer, size_t bytes) override;
	int FlushInternal() override;

	RageFileBasic *m_pFile;

private:
	// Writes one piece of compressed output; 0 or -1.
	int WriteOutput(const char *buffer, int bytes);

	z_stream *m_pDeflate;
};
