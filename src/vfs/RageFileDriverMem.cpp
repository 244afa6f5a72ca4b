#include "RageFileDriverMem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "FilenameDB.h"
#include "RageException.h"

namespace
{
	void AddReference(MemoryFileData *data)
	{
		LockMut(data->m_Lock);
		++data->m_iRefs;
	}

	// The last holder frees the bytes.
	void ReleaseReference(MemoryFileData *data)
	{
		data->m_Lock.Lock();
		const int refs = --data->m_iRefs;
		data->m_Lock.Unlock();
		ASSERT(refs >= 0);
		if (refs == 0)
			delete data;
	}

	struct FileDriverEntry_MEM : public FileDriverEntry
	{
		FileDriverEntry_MEM() : FileDriverEntry("MEM") {}
		RageFileDriver *Create(const std::string &) const override { return new RageFileDriverMem; }
	};
	const FileDriverEntry_MEM g_RegisterMem;
}

RageFileObjMem::RageFileObjMem(MemoryFileData *data) : m_pFile(data != nullptr ? data : new MemoryFileData)
{
	AddReference(m_pFile);
}

RageFileObjMem::RageFileObjMem(const RageFileObjMem &other)
	: RageFileObj(other), m_pFile(other.m_pFile), m_iFilePos(other.m_iFilePos)
{
	AddReference(m_pFile);
}

RageFileObjMem::~RageFileObjMem()
{
	ReleaseReference(m_pFile);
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

RageFileDriverMem::RageFileDriverMem() : RageFileDriver(new NullFilenameDB) {}

RageFileDriverMem::~RageFileDriverMem()
{
	for (MemoryFileData *data : m_Files)
		ReleaseReference(data);
}

RageFileBasic *RageFileDriverMem::Open(const std::string &path, int mode, int &error)
{
	LockMut(m_Lock);

	if (mode == ModeWrite)
	{
		Remove(path);
		MemoryFileData *data = new MemoryFileData;
		AddReference(data);
		m_Files.push_back(data);
		m_pFilenameDB->AddFile(path, 0, 0, data);
		return new RageFileObjMem(data);
	}

	MemoryFileData *data = static_cast<MemoryFileData *>(m_pFilenameDB->GetDriverData(path));
	if (data == nullptr)
	{
		error = ENOENT;
		return nullptr;
	}
	return new RageFileObjMem(data);
}

bool RageFileDriverMem::Remove(const std::string &path)
{
	LockMut(m_Lock);

	MemoryFileData *data = static_cast<MemoryFileData *>(m_pFilenameDB->GetDriverData(path));
	if (data == nullptr)
		return false;
	m_pFilenameDB->RemoveFile(path);

	auto it = std::find(m_Files.begin(), m_Files.end(), data);
	ASSERT(it != m_Files.end());
	m_Files.erase(it);
	ReleaseReference(data);
	return true;
}
