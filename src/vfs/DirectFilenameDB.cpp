#include "DirectFilenameDB.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "FramePacing.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"

DirectFilenameDB::DirectFilenameDB(const std::string &root)
{
	m_iExpireSeconds = 30;
	SetRootFolder(root);
}

void DirectFilenameDB::SetRootFolder(const std::string &root)
{
	m_sRoot = root;
	BackslashesToSlashes(m_sRoot);
	if (!m_sRoot.empty() && m_sRoot.back() == '/')
		m_sRoot.pop_back();
}

void DirectFilenameDB::PopulateFileSet(FileSet &set, const std::string &folderIn)
{
	std::string folder = folderIn;
	ResolvePath(folder);
	FramePacing::CountFolderRead();
	StampAge(set);
	set.files.clear();

	const std::string osFolder = m_sRoot + folder;
	DIR *dir = opendir(osFolder.c_str());
	if (dir == nullptr)
	{
		const int err = errno;
		struct stat st;
		const bool rootIsFolder = stat(m_sRoot.empty() ? "/" : m_sRoot.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
		// A folder that really is missing is cached as empty; anything else
		// (a removed disk, no permission) is read again next time.
		if (!((err == ENOENT || err == ENOTDIR) && rootIsFolder))
			set.incomplete = true;
		return;
	}

	for (;;)
	{
		errno = 0;
		const dirent *ent = readdir(dir);
		if (ent == nullptr)
			break;
		const std::string name = ent->d_name;
		if (name == "." || name == "..")
			continue;

		// Relative to the open folder: the kernel looks up one name, not the whole path.
		File f(name);
		struct stat st;
		if (fstatat(dirfd(dir), name.c_str(), &st, 0) == 0)
		{
			f.isDirectory = (st.st_mode & S_IFDIR) != 0;
			f.size = int(st.st_size);
			f.hash = int(st.st_mtime);
			set.files.insert(f);
			continue;
		}

		const int statErr = errno;
		struct stat lst;
		if (fstatat(dirfd(dir), name.c_str(), &lst, AT_SYMLINK_NOFOLLOW) == 0)
			continue; // a link whose target is missing
		LogAtLocation(__FILE__, __LINE__,
			      FormatString("Got file '%s' in '%s' from list, but can't stat? (%s)", name.c_str(),
					   folder.c_str(), strerror(statErr)),
			      true);
		if (statErr != ENOENT)
			set.incomplete = true;
		f.isDirectory = false;
		f.size = -1;
		f.hash = -1;
		set.files.insert(f);
	}
	if (errno != 0)
		set.incomplete = true;
	closedir(dir);

	HideIgnoredFiles(set);
}

// "ignore-foo.ogg" hides itself and "foo.ogg", in any case.
void DirectFilenameDB::HideIgnoredFiles(FileSet &set)
{
	static const std::string prefix = "ignore-";
	std::vector<std::string> hidden;
	File key;
	key.lowerName = prefix;
	for (auto it = set.files.lower_bound(key); it != set.files.end(); ++it)
	{
		if (it->lowerName.compare(0, prefix.size(), prefix) != 0)
			break;
		hidden.push_back(it->lowerName);
	}
	for (const std::string &lower : hidden)
	{
		File probe;
		probe.lowerName = lower;
		set.files.erase(probe);
		probe.lowerName = lower.substr(prefix.size());
		set.files.erase(probe);
	}
}

void DirectFilenameDB::CacheFile(const std::string &path)
{
	RecordCheckpointString(__FILE__, __LINE__, m_sRoot + path);

	std::string folder, name;
	SplitFolderAndName(path, folder, name);

	FileSet *set;
	for (;;)
	{
		set = GetFileSet(folder, false);
		if (set == nullptr)
		{
			m_Mutex.Unlock();
			return;
		}
		if (set->filled)
			break;
		const int seen = m_iFlushCount;
		m_Mutex.Wait();
		if (seen != m_iFlushCount)
		{
			m_Mutex.Unlock();
			continue;
		}
		m_Mutex.Unlock();
	}

	const std::string full = m_sRoot + path;
	struct stat st;
	if (stat(full.c_str(), &st) == -1)
	{
		const int err = errno;
		if (err != ENOENT)
			LogAtLocation(__FILE__, __LINE__,
				      FormatString("Couldn't stat '%s' while caching file metadata: %s", path.c_str(),
						   strerror(err)),
				      true);
		set->files.erase(File(name));
	}
	else
	{
		File f(Basename(path));
		f.isDirectory = S_ISDIR(st.st_mode);
		f.size = int(st.st_size);
		f.hash = int(st.st_mtime);
		set->files.erase(f);
		set->files.insert(f);
	}
	m_Mutex.Unlock();
}
