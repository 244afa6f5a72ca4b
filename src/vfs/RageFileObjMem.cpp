#include "RageFileObjMem.h"

#include <algorithm>
#include <cstring>

#include "RageException.h"

void MemoryFileData::AddReference()
{
	LockMut(m_Lock);
	++m_iRefs;
}

void MemoryFileData::ReleaseReference(MemoryFileData *data)
{
	data->m_Lock.Lock();
	const int iRefs = --data->m_iRefs;
	data->m_Lock.Unlock();
	ASSERT(iRefs >= 0);
	if (iRefs == 0)
		delete data;
}

RageFileObjMem::RageFileObjMem(MemoryFileData *data) : m_pFile(data != nullptr ? data : new MemoryFileData)
{
	m_pFile->AddReference();
}

RageFileObjMem::RageFileObjMem(const RageFileObjMem &other)
	: RageFileObj(other), m_pFile(other.m_pFile), m_iFilePos(other.m_iFilePos)
{
	m_pFile->AddReference();
}

RageFileObjMem::~RageFileObjMem()
{
	MemoryFileData::ReleaseReference(m_pFile);
}

std::string RageFileObjMem::GetString() const
{
	LockMut(m_pFile->m_Lock);
	return m_pFile->m_sBuf;
}

void RageFileObjMem::SetString(const std::string &bytes)
{
	LockMut(m_pFile->m_Lock);
	m_pFile->m_sBuf = bytes;
}

int RageFileObjMem::GetFileSize() const
{
	LockMut(m_pFile->m_Lock);
	return int(m_pFile->m_sBuf.size());
}

RageFileBasic *RageFileObjMem::Copy() const
{
	return new RageFileObjMem(*this);
}

int RageFileObjMem::SeekInternal(int offset)
{
	m_iFilePos = std::clamp(offset, 0, GetFileSize());
	return m_iFilePos;
}

int RageFileObjMem::ReadInternal(void *buffer, size_t bytes)
{
	LockMut(m_pFile->m_Lock);
	const int size = int(m_pFile->m_sBuf.size());
	m_iFilePos = std::min(m_iFilePos, size);
	const int got = int(std::min<size_t>(bytes, size_t(size - m_iFilePos)));
	std::memcpy(buffer, m_pFile->m_sBuf.data() + m_iFilePos, size_t(got));
	m_iFilePos += got;
	return got;
}

int RageFileObjMem::WriteInternal(const void *buffer, size_t bytes)
{
	LockMut(m_pFile->m_Lock);
	std::string &buf = m_pFile->m_sBuf;
	const size_t end = size_t(m_iFilePos) + bytes;
	if (buf.size() < end)
		buf.resize(end);
	std::memcpy(buf.data() + m_iFilePos, buffer, bytes);
	m_iFilePos += int(bytes);
	return int(bytes);
}

