#include "RageFileObjDeflate.h"

#include <cstring>

#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"

RageFileObjDeflate::RageFileObjDeflate(RageFileBasic *destination)
	: m_pFile(destination), m_pDeflate(new z_stream)
{
	std::memset(m_pDeflate, 0, sizeof(z_stream));
	const int err = deflateInit2(m_pDeflate, 3, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
	if (err == Z_MEM_ERROR)
		RageException::Throw("deflateInit2( %i ): out of memory.", -MAX_WBITS);
	if (err != Z_OK)
		LogAtLocation(__FILE__, __LINE__, FormatString("Huh? deflateInit2() err = %i", err), true);
}

RageFileObjDeflate::~RageFileObjDeflate()
{
	// A deflate stream is always completed.
	FlushInternal();
	const int err = deflateEnd(m_pDeflate);
	if (err != Z_OK)
		LogAtLocation(__FILE__, __LINE__, FormatString("Huh? deflateEnd() err = %i", err), true);
	delete m_pDeflate;
}

int RageFileObjDeflate::WriteOutput(const char *buffer, int bytes)
{
	if (bytes == 0)
		return 0;
	const int written = m_pFile->Write(buffer, size_t(bytes));
	if (written == -1)
	{
		SetError(m_pFile->GetError());
		return -1;
	}
	if (written < bytes)
	{
		SetError("Partial write");
		return -1;
	}
	return 0;
}

int RageFileObjDeflate::WriteInternal(const void *buffer, size_t bytes)
{
	if (bytes == 0)
		return 0;

	m_pDeflate->next_in = static_cast<Bytef *>(const_cast<void *>(buffer));
	m_pDeflate->avail_in = uInt(bytes);
	for (;;)
	{
		char out[4096];
		m_pDeflate->next_out = reinterpret_cast<Bytef *>(out);
		m_pDeflate->avail_out = sizeof(out);

		const int err = deflate(m_pDeflate, Z_NO_FLUSH);
		if (err != Z_OK)
			FAIL_M(FormatString("deflate: err %i", err));

		const int produced = int(sizeof(out) - m_pDeflate->avail_out);
		if (WriteOutput(out, produced) == -1)
			return -1;
		if (m_pDeflate->avail_in == 0 && m_pDeflate->avail_out != 0)
			return int(bytes);
	}
}

int RageFileObjDeflate::FlushInternal()
{
	m_pDeflate->next_in = nullptr;
	m_pDeflate->avail_in = 0;
	for (;;)
	{
		char out[4096];
		m_pDeflate->next_out = reinterpret_cast<Bytef *>(out);
		m_pDeflate->avail_out = sizeof(out);

		const int err = deflate(m_pDeflate, Z_FINISH);
		// A second flush of an ended stream reports a buffer error with nothing to do.
		if (err != Z_OK && err != Z_STREAM_END && err != Z_BUF_ERROR)
			FAIL_M(FormatString("deflate: err %i", err));

		const int produced = int(sizeof(out) - m_pDeflate->avail_out);
		if (WriteOutput(out, produced) == -1)
			return -1;
		if (err != Z_OK && m_pDeflate->avail_out != 0)
			return m_pFile->Flush();
	}
}
