#include "RageFileDriver.h"

#include <cctype>

#include "FilenameDB.h"
#include "RageUtil.h"

RageFileDriver::RageFileDriver(FilenameDB *db) : m_pFilenameDB(db) {}

RageFileDriver::~RageFileDriver()
{
	delete m_pFilenameDB;
}

void RageFileDriver::GetDirListing(const std::string &mask, std::vector<std::string> &out, bool onlyFolders,
				   bool fullPaths)
{
	m_pFilenameDB->GetDirListing(mask, out, onlyFolders, fullPaths);
}

int RageFileDriver::GetFileType(const std::string &path)
{
	return m_pFilenameDB->GetFileType(path);
}

int RageFileDriver::GetFileSizeInBytes(const std::string &path)
{
	return m_pFilenameDB->GetFileSize(path);
}

int RageFileDriver::GetFileHash(const std::string &path)
{
	return m_pFilenameDB->GetFileHash(path);
}

int RageFileDriver::CountMissingComponents(const std::string &path)
{
	std::vector<std::string> parts;
	SplitString(path, "/", parts, true);
	if (parts.empty())
		return 0;

	std::string prefix;
	for (size_t i = 0; i < parts.size(); ++i)
	{
		const bool last = i + 1 == parts.size();
		prefix += parts[i];
		if (!last)
			prefix += "/";

		switch (GetFileType(prefix))
		{
		case FileTypeFolder:
			if (last)
				return -1; // a folder where the file should be
			break;
		case FileTypeFile:
			return last ? 0 : -1; // a file where a folder is needed
		case FileTypeNone:
			return int(parts.size() - i);
		default:
			break;
		}
	}
	return 0;
}

void RageFileDriver::FlushDirCache(const std::string &path)
{
	m_pFilenameDB->FlushDirCache(path);
}

bool RageFileDriver::Move(const std::string &, const std::string &)
{
	return false;
}

bool RageFileDriver::Remove(const std::string &)
{
	return false;
}

bool RageFileDriver::Remount(const std::string &)
{
	return false;
}

namespace
{
	const FileDriverEntry *g_pFileDriverList = nullptr;
}

FileDriverEntry::FileDriverEntry(const std::string &type) : m_sType(type), m_pLink(g_pFileDriverList)
{
	g_pFileDriverList = this;
}

FileDriverEntry::~FileDriverEntry()
{
	g_pFileDriverList = nullptr;
}

RageFileDriver *CreateDriverByType(const std::string &type, const std::string &root)
{
	for (const FileDriverEntry *entry = g_pFileDriverList; entry != nullptr; entry = entry->m_pLink)
	{
		const std::string &name = entry->m_sType;
		if (name.size() != type.size())
			continue;
		bool same = true;
		for (size_t i = 0; same && i < name.size(); ++i)
			same = std::tolower(static_cast<unsigned char>(name[i])) ==
			       std::tolower(static_cast<unsigned char>(type[i]));
		if (same)
			return entry->Create(root);
	}
	return nullptr;
}
