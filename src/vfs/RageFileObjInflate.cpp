#include "RageFileObjInflate.h"

#include <algorithm>
#include <cstring>

#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"

RageFileObjInflate::RageFileObjInflate(RageFileBasic *source, int uncompressedSize)
	: m_iUncompressedSize(uncompressedSize), m_pFile(source), m_pInflate(new z_stream),
	  m_pInBufferPtr(m_InBuffer)
{
	std::memset(m_pInflate, 0, sizeof(z_stream));
	const int err = inflateInit2(m_pInflate, -MAX_WBITS);
	if (err == Z_MEM_ERROR)
		RageException::Throw("inflateInit2( %i ): out of memory.", -MAX_WBITS);
	if (err != Z_OK)
		LogAtLocation(__FILE__, __LINE__, FormatString("Huh? inflateInit2() err = %i", err), true);
}

RageFileObjInflate::RageFileObjInflate(const RageFileObjInflate &other)
	: RageFileObj(other), m_iUncompressedSize(other.m_iUncompressedSize), m_pFile(other.m_pFile->Copy()),
	  m_iPosition(other.m_iPosition), m_bFileOwned(true), m_pInflate(new z_stream),
	  m_iInBufferAvail(other.m_iInBufferAvail)
{
	std::memset(m_pInflate, 0, sizeof(z_stream));
	const int err = inflateCopy(m_pInflate, other.m_pInflate);
	if (err == Z_MEM_ERROR)
		RageException::Throw("inflateCopy(): out of memory.");
	std::memcpy(m_InBuffer, other.m_InBuffer, sizeof(m_InBuffer));
	m_pInBufferPtr = m_InBuffer + (other.m_pInBufferPtr - other.m_InBuffer);
}

RageFileObjInflate::~RageFileObjInflate()
{
	if (m_bFileOwned)
		delete m_pFile;
	const int err = inflateEnd(m_pInflate);
	if (err != Z_OK)
		LogAtLocation(__FILE__, __LINE__, FormatString("Huh? inflateEnd() err = %i", err), true);
	delete m_pInflate;
}

RageFileBasic *RageFileObjInflate::Copy() const
{
	return new RageFileObjInflate(*this);
}

void RageFileObjInflate::ResetStream()
{
	inflateReset(m_pInflate);
	m_pInBufferPtr = m_InBuffer;
	m_iInBufferAvail = 0;
}

int RageFileObjInflate::ReadInternal(void *bufferIn, size_t bytes)
{
	if (m_iPosition > m_iUncompressedSize)
		FAIL_M(FormatString("%i, %i", m_iPosition, m_iUncompressedSize));

	bytes = std::min<size_t>(bytes, size_t(m_iUncompressedSize - m_iPosition));
	if (bytes == 0)
		return 0;

	char *buffer = static_cast<char *>(bufferIn);
	int total = 0;
	bool done = false;
	while (!done)
	{
		if (m_iInBufferAvail == 0)
		{
			m_pInBufferPtr = m_InBuffer;
			const int got = m_pFile->ReadBuffer(m_InBuffer, INBUF_SIZE);
			if (got == -1)
			{
				SetError(m_pFile->GetError());
				return -1;
			}
			m_iInBufferAvail = got;
		}

		m_pInflate->next_in = reinterpret_cast<Bytef *>(m_pInBufferPtr);
		m_pInflate->avail_in = uInt(m_iInBufferAvail);
		m_pInflate->next_out = reinterpret_cast<Bytef *>(buffer);
		m_pInflate->avail_out = uInt(bytes);

		const int err = inflate(m_pInflate, Z_SYNC_FLUSH);
		switch (err)
		{
		case Z_STREAM_END:
			done = true;
			break;
		case Z_BUF_ERROR:
			SetError("file truncated");
			return -1;
		case Z_MEM_ERROR:
			SetError("out of memory");
			return -1;
		case Z_DATA_ERROR:
			SetError("Data error");
			return -1;
		case Z_OK:
			break;
		default:
			LogAtLocation(__FILE__, __LINE__, FormatString("Huh? inflate err %i", err), true);
			break;
		}

		const int used = m_iInBufferAvail - int(m_pInflate->avail_in);
		m_pInBufferPtr += used;
		m_iInBufferAvail -= used;

		const int produced = int(bytes) - int(m_pInflate->avail_out);
		m_iPosition += produced;
		total += produced;
		buffer += produced;
		bytes -= size_t(produced);
		if (bytes == 0)
			done = true;
	}
	return total;
}

int RageFileObjInflate::SeekInternal(int offset)
{
	if (offset >= m_iUncompressedSize)
	{
		m_iPosition = m_iUncompressedSize;
		m_pFile->Seek(m_pFile->GetFileSize());
		ResetStream();
		return m_iUncompressedSize;
	}

	if (offset < m_iPosition)
	{
		ResetStream();
		m_pFile->Seek(0);
		m_iPosition = 0;
	}

	char discard[4096];
	while (m_iPosition < offset)
	{
		const int want = std::min<int>(sizeof(discard), offset - m_iPosition);
		const int got = ReadInternal(discard, size_t(want));
		if (got == -1)
			return -1;
		if (got == 0)
			break;
	}
	return m_iPosition;
}
