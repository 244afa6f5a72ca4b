#include "RageFileDriverReadAhead.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace OsCacheHints
{
	namespace
	{
		// The descriptor's current offset, or -1 without a descriptor.
		bool CurrentOffset(RageFileBasic &file, int &fd, off_t &offset)
		{
			fd = file.GetFileDescriptor();
			if (fd == -1)
				return false;
			offset = lseek(fd, 0, SEEK_CUR);
			return offset != off_t(-1);
		}
	}

	void Sequential(RageFileBasic &file)
	{
		int fd;
		off_t offset;
		if (!CurrentOffset(file, fd, offset))
			return;
		const int count = std::max(0, file.GetFileSize() - file.Tell());
		posix_fadvise(fd, offset, count, POSIX_FADV_SEQUENTIAL);
	}

	void WillNeed(RageFileBasic &file, int count)
	{
		int fd;
		off_t offset;
		if (!CurrentOffset(file, fd, offset))
			return;
		posix_fadvise(fd, offset, count, POSIX_FADV_WILLNEED);
	}

	void Drop(RageFileBasic &file, int relativeStart, int count)
	{
		int fd;
		off_t offset;
		if (!CurrentOffset(file, fd, offset))
			return;
		off_t start = offset + relativeStart;
		if (start < 0)
		{
			// Keep the end where it was; only the part inside the file is dropped.
			count += int(start);
			start = 0;
		}
		if (count <= 0)
			return;
		posix_fadvise(fd, start, count, POSIX_FADV_DONTNEED);
	}
}

RageFileDriverReadAhead::RageFileDriverReadAhead(RageFileBasic *source, int cacheSize, int readAheadSize)
	: m_pFile(source), m_iPosition(source->Tell()), m_iReadAheadSize(readAheadSize == -1 ? cacheSize : readAheadSize)
{
	const int remembered = m_pFile->Tell();
	m_pFile->Seek(0);
	if (m_pFile->Read(m_sCachedHead, cacheSize) == -1)
		m_sCachedHead.clear();
	m_pFile->Seek(std::max(remembered, int(m_sCachedHead.size())));
	m_iFilePos = m_iPosition; // the buffered base starts where the source was
	OsCacheHints::Sequential(*m_pFile);
}

RageFileDriverReadAhead::RageFileDriverReadAhead(const RageFileDriverReadAhead &other)
	: RageFileObj(other), m_pFile(other.m_pFile->Copy()), m_iPosition(other.m_iPosition), m_bFileOwned(true),
	  m_sCachedHead(other.m_sCachedHead), m_iReadAheadSize(other.m_iReadAheadSize),
	  m_bServeFromCache(other.m_bServeFromCache)
{
	OsCacheHints::Sequential(*m_pFile);
}

RageFileDriverReadAhead::~RageFileDriverReadAhead()
{
	if (m_bFileOwned)
		delete m_pFile;
}

RageFileBasic *RageFileDriverReadAhead::Copy() const
{
	return new RageFileDriverReadAhead(*this);
}

int RageFileDriverReadAhead::ReadInternal(void *buffer, size_t bytes)
{
	int got;
	const int head = int(m_sCachedHead.size());
	if (m_bServeFromCache && m_iPosition < head)
	{
		got = int(std::min<size_t>(bytes, size_t(head - m_iPosition)));
		std::memcpy(buffer, m_sCachedHead.data() + m_iPosition, size_t(got));
	}
	else
	{
		got = m_pFile->ReadBuffer(buffer, bytes);
	}
	if (got != -1)
		m_iPosition += got;

	OsCacheHints::WillNeed(*m_pFile, m_iReadAheadSize);
	OsCacheHints::Drop(*m_pFile, -(m_iReadAheadSize + 32768), m_iReadAheadSize);
	return got;
}

int RageFileDriverReadAhead::SeekInternal(int offset)
{
	const int head = int(m_sCachedHead.size());
	if (offset >= 0 && offset < head)
	{
		if (m_pFile->Seek(head) == -1)
			return -1;
		m_iPosition = offset;
		return offset;
	}
	const int pos = m_pFile->Seek(offset);
	if (pos != -1)
		m_iPosition = pos;
	return pos;
}

int RageFileDriverReadAhead::WriteInternal(const void *buffer, size_t bytes)
{
	return m_pFile->Write(buffer, bytes);
}
