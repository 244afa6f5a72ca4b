#include "RageFileDriverMem.h"

#include <algorithm>
#include <cerrno>

#include "FilenameDB.h"
#include "RageException.h"

namespace
{
	struct FileDriverEntry_MEM : public FileDriverEntry
	{
		FileDriverEntry_MEM() : FileDriverEntry("MEM") {}
		RageFileDriver *Create(const std::string &) const override { return new RageFileDriverMem; }
	};
	const FileDriverEntry_MEM g_RegisterMem;
}

RageFileDriverMem::RageFileDriverMem() : RageFileDriver(new NullFilenameDB) {}

RageFileDriverMem::~RageFileDriverMem()
{
	for (MemoryFileData *data : m_Files)
		MemoryFileData::ReleaseReference(data);
}

RageFileBasic *RageFileDriverMem::Open(const std::string &path, int mode, int &error)
{
	LockMut(m_Lock);

	// A write starts a new file whatever flags come with it (ModeSyncOnClose under
	// /Save/, say); only an in-place write opens the existing bytes.
	if ((mode & ModeWrite) && !(mode & ModeInPlace))
	{
		Remove(path);
		MemoryFileData *data = new MemoryFileData;
		data->AddReference();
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
	MemoryFileData::ReleaseReference(data);
	return true;
}
