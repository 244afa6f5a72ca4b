#include "RageFileDriverSlice.h"

#include <algorithm>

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

int RageFileDriverSlice::ReadInternal(void *buffer, size_t bytes)
{
	if (m_pFile->Seek(m_iOffset + m_iPosition) == -1)
	{
		SetError(m_pFile->GetError());
		return -1;
	}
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
	ASSERT(offset >= 0);
	offset = std::min(offset, m_iLength);
	int ret = m_pFile->Seek(m_iOffset + offset);
	if (ret == -1)
	{
		SetError(m_pFile->GetError());
		return -1;
	}
	ret -= m_iOffset;
	ASSERT(ret >= 0);
	m_iPosition = ret;
	return ret;
}

int RageFileDriverSlice::WriteInternal(const void *, size_t)
{
	SetError("Not implemented");
	return -1;
}
