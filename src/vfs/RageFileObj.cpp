#include "RageFileObj.h"

#include <algorithm>
#include <cstring>

#include "RageUtil.h"
#include "RageException.h"

RageFileObj::RageFileObj() = default;

RageFileObj::RageFileObj(const RageFileObj &other)
	: RageFileBasic(other), m_bEOF(other.m_bEOF), m_iFilePos(other.m_iFilePos),
	  m_iReadBufAvail(other.m_iReadBufAvail), m_iWriteBufferPos(other.m_iWriteBufferPos),
	  m_iWriteBufferSize(other.m_iWriteBufferSize), m_iWriteBufferUsed(other.m_iWriteBufferUsed),
	  m_bCRC32Enabled(other.m_bCRC32Enabled), m_iCRC32(other.m_iCRC32)
{
	if (other.m_pReadBuffer != nullptr)
	{
		m_pReadBuffer = new char[BSIZE];
		std::memcpy(m_pReadBuffer, other.m_pReadBuffer, BSIZE);
		m_pReadBuf = m_pReadBuffer + (other.m_pReadBuf - other.m_pReadBuffer);
	}
	if (other.m_pWriteBuffer != nullptr)
	{
		m_pWriteBuffer = new char[m_iWriteBufferSize];
		std::memcpy(m_pWriteBuffer, other.m_pWriteBuffer, m_iWriteBufferUsed);
	}
}

RageFileObj::~RageFileObj()
{
	delete[] m_pReadBuffer;
	delete[] m_pWriteBuffer;
}

int RageFileObj::SeekInternal(int)
{
	FAIL_M("Seeking unimplemented");
}

int RageFileObj::ReadInternal(void *, size_t)
{
	SetError("Not implemented");
	return -1;
}

int RageFileObj::WriteInternal(const void *, size_t)
{
	SetError("Not implemented");
	return -1;
}

RageFileBasic *RageFileObj::Copy() const
{
	FAIL_M("Copying unimplemented");
}

void RageFileObj::AllocateReadBuffer()
{
	if (m_pReadBuffer != nullptr)
		return;
	m_pReadBuffer = new char[BSIZE];
	m_pReadBuf = m_pReadBuffer;
	m_iReadBufAvail = 0;
}

void RageFileObj::AllocateWriteBuffer(int size)
{
	if (m_pWriteBuffer != nullptr)
		return;
	m_pWriteBuffer = new char[size];
	m_iWriteBufferSize = size;
	m_iWriteBufferPos = m_iFilePos;
	m_iWriteBufferUsed = 0;
}

void RageFileObj::ResetReadBuf()
{
	m_pReadBuf = m_pReadBuffer;
	m_iReadBufAvail = 0;
}

void RageFileObj::AddToCRC(const void *buffer, size_t bytes)
{
	if (m_bCRC32Enabled)
		Crc32Update(m_iCRC32, buffer, bytes);
}

int RageFileObj::Seek(int offset)
{
	if (offset == m_iFilePos)
		return m_iFilePos;

	m_bEOF = false;
	ResetReadBuf();
	m_bCRC32Enabled = false;

	const int pos = SeekInternal(offset);
	if (pos != -1)
		m_iFilePos = pos;
	return pos;
}

int RageFileObj::Seek(int offset, int whence)
{
	if (whence == 1)
		offset += Tell();
	else if (whence == 2)
		offset += GetFileSize();
	return Seek(offset);
}

// Refills the read buffer from the start; the primitive's result.
int RageFileObj::FillReadBuf()
{
	ASSERT(m_pReadBuffer != nullptr);
	ASSERT(m_iReadBufAvail == 0);
	m_pReadBuf = m_pReadBuffer;
	const int got = ReadInternal(m_pReadBuffer, BSIZE);
	if (got > 0)
		m_iReadBufAvail = got;
	return got;
}

int RageFileObj::ReadBuffer(void *bufferIn, size_t bytes)
{
	if (m_bEOF || bytes == 0)
		return 0;

	char *buffer = static_cast<char *>(bufferIn);
	int total = 0;
	while (m_pReadBuffer != nullptr)
	{
		const int take = int(std::min<size_t>(bytes, size_t(m_iReadBufAvail)));
		if (take > 0)
		{
			std::memcpy(buffer, m_pReadBuf, size_t(take));
			AddToCRC(buffer, size_t(take));
			buffer += take;
			m_pReadBuf += take;
			m_iReadBufAvail -= take;
			m_iFilePos += take;
			total += take;
			bytes -= size_t(take);
		}
		if (bytes == 0)
			return total;
		if (bytes >= size_t(BSIZE))
			break;

		const int got = FillReadBuf();
		if (got == -1)
			return -1;
		if (got == 0)
		{
			m_bEOF = true;
			return total;
		}
	}

	const int got = ReadInternal(buffer, bytes);
	if (got == -1)
		return -1;
	if (got == 0)
		m_bEOF = true;
	AddToCRC(buffer, size_t(got));
	m_iFilePos += got;
	return total + got;
}

int RageFileObj::Read(std::string &out, int bytes)
{
	out.clear();
	if (bytes == 0 || bytes < -1)
		return 0;

	if (bytes == -1)
	{
		const int size = GetFileSize();
		if (size > 0)
			out.reserve(size_t(size));
	}

	char piece[4096];
	int total = 0;
	while (bytes == -1 || total < bytes)
	{
		size_t want = sizeof(piece);
		if (bytes != -1)
			want = std::min<size_t>(want, size_t(bytes - total));
		const int got = ReadBuffer(piece, want);
		if (got == -1)
			return -1;
		if (got == 0)
			break;
		out.append(piece, size_t(got));
		total += got;
	}
	return total;
}

int RageFileObj::Read(void *buffer, size_t size, int count)
{
	const int got = ReadBuffer(buffer, size * size_t(count));
	if (got == -1)
		return -1;
	const int partial = int(size_t(got) % size);
	if (partial != 0)
		Seek(Tell() - partial);
	return int(size_t(got) / size);
}

void RageFileObj::BufferWrite(const void *buffer, size_t bytes)
{
	std::memcpy(m_pWriteBuffer + m_iWriteBufferUsed, buffer, bytes);
	m_iWriteBufferUsed += int(bytes);
	m_iFilePos += int(bytes);
	AddToCRC(buffer, bytes);
}

int RageFileObj::Write(const void *buffer, size_t bytes)
{
	if (m_pWriteBuffer != nullptr)
	{
		const bool contiguous = m_iFilePos == m_iWriteBufferPos + m_iWriteBufferUsed;
		if (contiguous && int(bytes) <= m_iWriteBufferSize - m_iWriteBufferUsed)
		{
			BufferWrite(buffer, bytes);
			return int(bytes);
		}
		if (DrainWriteBuffer() == -1)
			return -1;
		if (int(bytes) <= m_iWriteBufferSize)
		{
			BufferWrite(buffer, bytes);
			return int(bytes);
		}
	}

	const int written = WriteInternal(buffer, bytes);
	if (written == -1)
		return -1;
	m_iFilePos += written;
	AddToCRC(buffer, bytes);
	return written;
}

int RageFileObj::Write(const void *buffer, size_t size, int count)
{
	const int written = Write(buffer, size * size_t(count));
	if (written == -1)
		return -1;
	return int(size_t(written) / size);
}

int RageFileObj::WriteString(const std::string &text)
{
	return Write(text.data(), text.size());
}

int RageFileObj::PutLine(const std::string &text)
{
	if (WriteString(text) == -1)
		return -1;
	return WriteString("\r\n");
}

int RageFileObj::DrainWriteBuffer()
{
	if (m_pWriteBuffer == nullptr)
		return 0;

	if (m_iWriteBufferUsed > 0)
	{
		const bool atEnd = m_iFilePos == m_iWriteBufferPos + m_iWriteBufferUsed;
		if (!atEnd)
			SeekInternal(m_iWriteBufferPos);
		const int written = WriteInternal(m_pWriteBuffer, size_t(m_iWriteBufferUsed));
		if (!atEnd)
			SeekInternal(m_iFilePos);
		if (written == -1)
			return -1;
	}
	m_iWriteBufferPos = m_iFilePos;
	m_iWriteBufferUsed = 0;
	return 0;
}

int RageFileObj::Flush()
{
	if (DrainWriteBuffer() == -1)
		return -1;
	return FlushInternal();
}

bool RageFileObj::Close()
{
	return Flush() != -1;
}

int RageFileObj::GetLine(std::string &out)
{
	out.clear();
	if (m_bEOF)
		return 0;
	AllocateReadBuffer();

	bool gotData = false;
	for (;;)
	{
		if (m_iReadBufAvail > 0)
		{
			char *lf = static_cast<char *>(std::memchr(m_pReadBuf, '\n', size_t(m_iReadBufAvail)));
			if (lf != nullptr)
			{
				const char *end = lf;
				if (end > m_pReadBuf && end[-1] == '\r')
					--end;
				out.append(m_pReadBuf, size_t(end - m_pReadBuf));
				const int used = int(lf - m_pReadBuf) + 1;
				m_pReadBuf += used;
				m_iReadBufAvail -= used;
				m_iFilePos += used;
				return 1;
			}

			// Hold back a final carriage return: its line feed may come with the next refill.
			const bool heldCR = m_pReadBuf[m_iReadBufAvail - 1] == '\r';
			const int take = heldCR ? m_iReadBufAvail - 1 : m_iReadBufAvail;
			if (take > 0)
			{
				out.append(m_pReadBuf, size_t(take));
				gotData = true;
			}
			m_iFilePos += take;
			m_pReadBuf += take;
			m_iReadBufAvail -= take;
			if (heldCR)
			{
				m_pReadBuffer[0] = '\r';
				m_pReadBuf = m_pReadBuffer;
				m_iReadBufAvail = 1;
			}
		}
		if (m_iReadBufAvail == 0)
			m_pReadBuf = m_pReadBuffer;

		// Refill after the unread bytes.
		if (m_pReadBuf + m_iReadBufAvail > m_pReadBuffer + BSIZE)
			FAIL_M(FormatString("%p, %p, %i", static_cast<void *>(m_pReadBuf),
					    static_cast<void *>(m_pReadBuffer), BSIZE));
		const int got = ReadInternal(m_pReadBuf + m_iReadBufAvail, size_t(BSIZE - m_iReadBufAvail));
		if (got == -1)
			return -1;
		if (got == 0)
		{
			if (gotData)
				return 1;
			m_bEOF = true;
			return 0;
		}
		m_iReadBufAvail += got;
	}
}

void RageFileObj::SetCRC32Tracking(bool on)
{
	m_bCRC32Enabled = on;
	if (on)
		m_iCRC32 = 0;
}

bool RageFileObj::GetCRC32(uint32_t *out)
{
	if (!m_bCRC32Enabled)
		return false;
	*out = m_iCRC32;
	return true;
}
