#include "RageFileDriverDirect.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "DirectFilenameDB.h"
#include "RageException.h"
#include "RageFileDriverDirectHelpers.h"
#include "RageFileObjDirect.h"
#include "RageLog.h"
#include "RageUtil.h"

namespace
{
	DirectFilenameDB &DirectDB(FilenameDB *db)
	{
		return *static_cast<DirectFilenameDB *>(db);
	}

	struct FileDriverEntry_DIR : public FileDriverEntry
	{
		FileDriverEntry_DIR() : FileDriverEntry("DIR") {}
		RageFileDriver *Create(const std::string &root) const override { return new RageFileDriverDirect(root); }
	};
	const FileDriverEntry_DIR g_RegisterDir;

	struct FileDriverEntry_DIRRO : public FileDriverEntry
	{
		FileDriverEntry_DIRRO() : FileDriverEntry("DIRRO") {}
		RageFileDriver *Create(const std::string &root) const override
		{
			return new RageFileDriverDirectReadOnly(root);
		}
	};
	const FileDriverEntry_DIRRO g_RegisterDirRO;

	bool IsFolder(const std::string &path)
	{
		struct stat st;
		return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFDIR) != 0;
	}

	bool IsSymbolicLink(const std::string &path)
	{
		struct stat st;
		return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
	}
}

RageFileDriverDirect::RageFileDriverDirect(const std::string &root) : RageFileDriver(new DirectFilenameDB(root))
{
	RageFileDriverDirect::Remount(root);
}

bool RageFileDriverDirect::Remount(const std::string &root)
{
	m_sRoot = root;
	DirectDB(m_pFilenameDB).SetRootFolder(root);
	if (!IsEmptyRoot())
		CreateFolderPath(root);
	return true;
}

RageFileBasic *RageFileDriverDirect::Open(const std::string &sPath, int mode, int &error)
{
	if (IsEmptyRoot())
	{
		error = (mode & ModeWrite) ? EROFS : ENOENT;
		return nullptr;
	}
	ASSERT(sPath.size() && sPath[0] == '/');
	// Paths that climb out of the root are refused.
	if (HasDotComponent(sPath))
	{
		error = (mode & ModeWrite) ? -1 : ENOENT;
		return nullptr;
	}

	std::string path = sPath;
	m_pFilenameDB->ResolvePath(path);

	if (mode & ModeWrite)
	{
		const std::string folder = ParentDirectory(path);
		if (GetFileType(folder) != FileTypeFolder)
			EnsureFolder(folder);
	}
	return OpenDirectFileObject(m_sRoot + path, mode, error);
}

void RageFileDriverDirect::EnsureFolder(const std::string &folder)
{
	if (CreateFolderPath(m_sRoot + folder))
	{
		m_pFilenameDB->AddFile(folder, 0, 0, nullptr);
		return;
	}

	// Record as much of the path as exists.
	std::vector<std::string> parts;
	SplitString(folder, "/", parts, true);
	std::string current = "/";
	for (const std::string &part : parts)
	{
		if (!IsFolder(m_sRoot + current + part))
			break;
		current += part + "/";
	}
	m_pFilenameDB->AddFile(current, 0, 0, nullptr);
}

bool RageFileDriverDirect::Move(const std::string &oldPathIn, const std::string &newPathIn)
{
	if (IsEmptyRoot() || HasDotComponent(oldPathIn) || HasDotComponent(newPathIn))
		return false;

	std::string oldPath = oldPathIn, newPath = newPathIn;
	m_pFilenameDB->ResolvePath(oldPath);
	m_pFilenameDB->ResolvePath(newPath);
	const int type = GetFileType(oldPath);
	if (type == FileTypeNone)
		return false;

	EnsureFolder(ParentDirectory(newPath));
	int size = -1, hash = -1;
	if (const File *f = m_pFilenameDB->GetFile(oldPath))
	{
		size = f->size;
		hash = f->hash;
	}
	m_pFilenameDB->m_Mutex.Unlock();

	const std::string from = m_sRoot + oldPath, to = m_sRoot + newPath;
	LogAtLocation(__FILE__, __LINE__, FormatString("rename \"%s\" -> \"%s\"", from.c_str(), to.c_str()), false);
	if (rename(from.c_str(), to.c_str()) == -1)
	{
		LogAtLocation(__FILE__, __LINE__,
			      FormatString("rename(%s,%s) failed: %s", from.c_str(), to.c_str(), strerror(errno)), true);
		return false;
	}

	m_pFilenameDB->RemoveFile(oldPath);
	if (type == FileTypeFolder)
	{
		m_pFilenameDB->FlushDirSubtree(oldPath);
		m_pFilenameDB->FlushDirSubtree(newPath);
		m_pFilenameDB->AddFile(newPath.back() == '/' ? newPath : newPath + "/", 0, 0, nullptr);
	}
	else
	{
		m_pFilenameDB->AddFile(newPath, size, hash, nullptr);
	}
	return true;
}

bool RageFileDriverDirect::Remove(const std::string &pathIn)
{
	if (IsEmptyRoot() || HasDotComponent(pathIn))
		return false;

	std::string path = pathIn;
	m_pFilenameDB->ResolvePath(path);
	int type = GetFileType(path);
	// A symbolic link is removed itself, never treated as the folder it points to.
	if (type == FileTypeFolder && IsSymbolicLink(m_sRoot + path))
		type = FileTypeFile;

	switch (type)
	{
	case FileTypeFolder:
		if (rmdir((m_sRoot + path).c_str()) == -1)
		{
			LogAtLocation(__FILE__, __LINE__, "rmdir failed: " + path, true);
			return false;
		}
		break;
	case FileTypeFile:
		if (remove((m_sRoot + path).c_str()) == -1)
		{
			LogAtLocation(__FILE__, __LINE__, "remove failed: " + path, true);
			return false;
		}
		break;
	case FileTypeNone:
		return false;
	default:
		FAIL_M(FormatString("Invalid FileType: %i", type));
	}
	m_pFilenameDB->RemoveFile(path);
	return true;
}

RageFileDriverDirectReadOnly::RageFileDriverDirectReadOnly(const std::string &root) : RageFileDriverDirect(root) {}

RageFileBasic *RageFileDriverDirectReadOnly::Open(const std::string &sPath, int mode, int &error)
{
	if (mode & ModeWrite)
	{
		error = -1;
		return nullptr;
	}
	if (IsEmptyRoot())
	{
		error = ENOENT;
		return nullptr;
	}
	ASSERT(sPath.size() && sPath[0] == '/');
	if (HasDotComponent(sPath))
	{
		error = ENOENT;
		return nullptr;
	}
	std::string path = sPath;
	m_pFilenameDB->ResolvePath(path);
	return OpenDirectFileObject(m_sRoot + path, mode, error);
}
