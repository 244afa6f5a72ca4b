#include "RageFileDriverSlice.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "RageException.h"

RageFileDriverSlice::RageFileDriverSlice(RageFileBasic *source, int offset, int length)
	: m_pFile(source), m_iOffset(offset), m_iLength(length)
{
}

RageFileDriverSlice::RageFileDriverSlice(const RageFileDriverSlice &other)
	: RageFileObj(other), m_pFile(other.m_pFile->Copy()), m_iPosition(other.m_iPosition),
	  m_iOffset(other.m_iOffset), m_iLength(other.m_iLength), m_bFileOwned(true)
{
}

RageFileDriverSlice::~RageFileDriverSlice()
{
	if (m_bFileOwned)
		delete m_pFile;
}

RageFileBasic *RageFileDriverSlice::Copy() const
{
	return new RageFileDriverSlice(*this);
}

int RageFileDriverSlice::SeekSource(int position)
{
	// In 64 bits: a range near 2 GiB must not wrap to a negative source offset.
	const int64_t target = int64_t(m_iOffset) + position;
	if (target > std::numeric_limits<int>::max())
	{
		SetError("Unexpected end of file");
		return -1;
	}
	const int got = m_pFile->Seek(int(target));
	if (got == -1)
	{
		SetError(m_pFile->GetError());
		return -1;
	}
	// A source shorter than the range's start cannot serve any of it.
	if (got < m_iOffset)
	{
		SetError("Unexpected end of file");
		return -1;
	}
	return got - m_iOffset;
}

int RageFileDriverSlice::ReadInternal(void *buffer, size_t bytes)
{
	if (SeekSource(m_iPosition) == -1)
		return -1;
	const int want = int(std::min<size_t>(bytes, size_t(std::max(0, m_iLength - m_iPosition))));
	const int got = m_pFile->ReadBuffer(buffer, size_t(want));
	if (got == -1)
	{
		SetError(m_pFile->GetError());
		return -1;
	}
	m_iPosition += got;
	return got;
}

int RageFileDriverSlice::SeekInternal(int offset)
{
	if (offset < 0)
	{
		SetError("Invalid seek");
		return -1;
	}
	const int ret = SeekSource(std::min(offset, m_iLength));
	if (ret == -1)
		return -1;
	m_iPosition = ret;
	return ret;
}

int RageFileDriverSlice::WriteInternal(const void *, size_t)
{
	SetError("Not implemented");
	return -1;
}
