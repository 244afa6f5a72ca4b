#include "FilenameDB.h"

#include <ctime>

#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"

namespace
{
	// Backslashes to slashes, "//" to "/" scanning left to right, "" to "/".
	std::string RepairFolder(const std::string &folder)
	{
		if (folder.find('\\') == std::string::npos && folder.find("//") == std::string::npos)
			return folder;
		std::string repaired(folder);
		BackslashesToSlashes(repaired);
		size_t pos = 0;
		while ((pos = repaired.find("//", pos)) != std::string::npos)
		{
			repaired.replace(pos, 2, "/");
			++pos;
		}
		return repaired;
	}

	// Expiry is counted in whole seconds: the coarse clock is precise enough,
	// and cheap enough to read on every look-up.
	double SteadySeconds()
	{
		timespec now;
		clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
		return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
	}
}

FilenameDB::FilenameDB() : m_Mutex("FilenameDB"), m_Clock(SteadySeconds) {}

FilenameDB::~FilenameDB()
{
	FlushDirCache();
}

double FilenameDB::Now() const
{
	return m_Clock();
}

void FilenameDB::StampAge(FileSet &set) const
{
	set.age = Now();
}

void FilenameDB::DestroySet(FileSet *set)
{
	++m_iFlushCount;
	delete set;
}

FileSet *FilenameDB::GetFileSet(const std::string &folderIn, bool create)
{
	if (create && m_Mutex.IsLockedByThisThread())
		LogAtLocation(__FILE__, __LINE__, "FilenameDB::GetFileSet: m_Mutex was locked", true);

	const std::string folder = RepairFolder(folderIn);
	const std::string key = LowerAscii(folder.empty() ? std::string("/") : folder);

	m_Mutex.Lock();
	if (!create)
	{
		auto it = m_Dirs.find(key);
		return it == m_Dirs.end() ? nullptr : it->second;
	}

	for (;;)
	{
		auto it = m_Dirs.find(key);
		if (it == m_Dirs.end())
			break;
		FileSet *set = it->second;
		if (!set->filled)
		{
			m_Mutex.Wait();
			continue;
		}
		const bool fresh = m_iExpireSeconds == -1 || double(m_iExpireSeconds) > Now() - set->age;
		if (!set->incomplete && fresh)
			return set;
		DropFileSet(it);
		break;
	}

	FileSet *set = new FileSet;
	StampAge(*set);
	m_Dirs[key] = set;
	m_Mutex.Unlock();

	PopulateFileSet(*set, folder);

	if (folder != "/" && !folder.empty())
	{
		std::string parent = ParentDirectory(folder);
		if (parent == "./")
			parent.clear();
		FileSet *parentSet = GetFileSet(parent, true);
		auto rec = parentSet->files.find(File(Basename(folder)));
		auto mine = m_Dirs.find(key);
		if (rec != parentSet->files.end() && mine != m_Dirs.end() && mine->second == set)
			const_cast<File &>(*rec).subdirSet = set;
	}
	else
	{
		m_Mutex.Lock();
	}

	StampAge(*set);
	set->filled = true;
	m_Mutex.Broadcast();
	return set;
}

void FilenameDB::DropFileSet(std::map<std::string, FileSet *>::iterator it)
{
	if (it == m_Dirs.end())
		return;
	ASSERT(m_Mutex.IsLockedByThisThread());
	FileSet *doomed = it->second;
	for (auto &dir : m_Dirs)
	{
		FileSet *set = dir.second;
		if (!set->filled)
			continue;
		for (const File &f : set->files)
			if (f.subdirSet == doomed)
				const_cast<File &>(f).subdirSet = nullptr;
	}
	m_Dirs.erase(it);
	DestroySet(doomed);
}

const File *FilenameDB::GetFile(const std::string &path)
{
	if (m_Mutex.IsLockedByThisThread())
		LogAtLocation(__FILE__, __LINE__, "FilenameDB::GetFile: m_Mutex was locked", true);

	std::string folder, name;
	SplitFolderAndName(path, folder, name);
	FileSet *set = GetFileSet(folder, true);
	auto it = set->files.find(File(name));
	return it == set->files.end() ? nullptr : &*it;
}

int FilenameDB::GetFileType(const std::string &path)
{
	ASSERT(!m_Mutex.IsLockedByThisThread());
	const File *f = GetFile(path);
	const int type = f == nullptr ? 2 : (f->isDirectory ? 1 : 0);
	m_Mutex.Unlock();
	return type;
}

int FilenameDB::GetFileSize(const std::string &path)
{
	ASSERT(!m_Mutex.IsLockedByThisThread());
	const File *f = GetFile(path);
	const int size = f == nullptr ? -1 : f->size;
	m_Mutex.Unlock();
	return size;
}

int FilenameDB::GetFileHash(const std::string &path)
{
	ASSERT(!m_Mutex.IsLockedByThisThread());
	const File *f = GetFile(path);
	const int hash = f == nullptr ? -1 : int(uint32_t(f->size) + uint32_t(f->hash));
	m_Mutex.Unlock();
	return hash;
}

void *FilenameDB::GetDriverData(const std::string &path)
{
	ASSERT(!m_Mutex.IsLockedByThisThread());
	const File *f = GetFile(path);
	void *data = f == nullptr ? nullptr : f->driverData;
	m_Mutex.Unlock();
	return data;
}

void FilenameDB::GetDirListing(const std::string &sPath, std::vector<std::string> &out, bool onlyFolders,
			       bool withPath)
{
	ASSERT(!sPath.empty());
	const std::string &pathMask = sPath;

	std::string folder, mask;
	const size_t slash = pathMask.rfind('/');
	if (slash == std::string::npos)
		mask = pathMask;
	else
	{
		folder = pathMask.substr(0, slash + 1);
		mask = pathMask.substr(slash + 1);
	}
	if (mask.empty())
		mask = "*";

	static const std::string noPrefix;
	GetMatchingNames(folder, mask, out, onlyFolders, withPath ? folder : noPrefix);
}

void FilenameDB::GetMatchingNames(const std::string &folder, const std::string &mask, std::vector<std::string> &out,
				  bool onlyFolders, const std::string &pathPrefix)
{
	ASSERT(!m_Mutex.IsLockedByThisThread());

	const size_t first = mask.find('*');
	if (first == std::string::npos)
	{
		FileSet *set = GetFileSet(folder, true);
		set->ListExact(mask, out, onlyFolders, pathPrefix);
		m_Mutex.Unlock();
		return;
	}

	const std::string beginning = mask.substr(0, first);
	std::string containing, ending;
	const size_t second = mask.find('*', first + 1);
	if (second == std::string::npos)
		ending = mask.substr(first + 1);
	else
	{
		containing = mask.substr(first + 1, second - first - 1);
		ending = mask.substr(second + 1);
	}

	FileSet *set = GetFileSet(folder, true);
	set->ListMatching(beginning, containing, ending, out, onlyFolders, pathPrefix);
	m_Mutex.Unlock();
}

bool FilenameDB::ResolvePath(std::string &path)
{
	if (path == "/" || path.empty())
		return true;

	std::string prefix;
	FileSet *set = nullptr;
	int seenFlushCount = 0;

	int begin = 0, size = -1;
	for (;;)
	{
		SplitStep(path, "/", begin, size, true);
		if (begin == int(path.size()))
			break;
		const std::string component = path.substr(size_t(begin), size_t(size));

		// Folders are asked for with their trailing slash, under the same key
		// as every other look-up, so no folder is cached twice.
		const std::string folder = prefix.empty() ? prefix : prefix + "/";
		if (set == nullptr)
		{
			set = GetFileSet(folder, true);
			seenFlushCount = m_iFlushCount;
		}
		else
		{
			m_Mutex.Lock();
			if (seenFlushCount != m_iFlushCount)
			{
				m_Mutex.Unlock();
				set = GetFileSet(folder, true);
				seenFlushCount = m_iFlushCount;
			}
		}

		if (component == "." || component == "..")
		{
			m_Mutex.Unlock();
			return false;
		}

		auto it = set->files.find(File(component));
		if (it == set->files.end())
		{
			m_Mutex.Unlock();
			return false;
		}
		prefix += "/" + it->name;
		set = it->subdirSet;
		m_Mutex.Unlock();
	}

	if (path.back() == '/')
		prefix += "/";
	path = prefix;
	return true;
}

void FilenameDB::CopyFileSet(const std::string &folder, FileSet &out)
{
	FileSet *set = GetFileSet(folder, true);
	if (&out != set)
		out.files = set->files;
	out.age = set->age;
	out.filled = set->filled;
	out.incomplete = set->incomplete;
	m_Mutex.Unlock();
}

void FilenameDB::AddFile(const std::string &pathIn, int size, int hash, void *driverData)
{
	if (pathIn.empty() || pathIn == "/")
		return;
	std::string path = pathIn;
	if (path[0] != '/')
		path = "/" + path;

	std::vector<std::string> parts;
	SplitString(path, "/", parts, false);
	bool isDir = false;
	if (path.back() == '/')
	{
		isDir = true;
		parts.pop_back();
	}

	for (size_t i = parts.size() - 1; i >= 1; --i)
	{
		std::string dir = "/" + JoinStringRange("/", parts.begin() + 1, parts.begin() + long(i));
		if (dir != "/")
			dir += "/";

		FileSet *set = GetFileSet(dir, true);
		ASSERT(m_Mutex.IsLockedByThisThread());

		File entry(parts[i]);
		auto it = set->files.insert(entry).first;
		File &rec = const_cast<File &>(*it);
		rec.isDirectory = isDir;
		if (!isDir)
		{
			rec.size = size;
			rec.hash = hash;
			rec.driverData = driverData;
		}
		m_Mutex.Unlock();
		isDir = true;
	}
}

void FilenameDB::RemoveFile(const std::string &path)
{
	ScopedMutexLock lock(m_Mutex);

	const std::string key = LowerAscii(path);
	for (;;)
	{
		auto it = m_Dirs.find(key);
		if (it == m_Dirs.end())
			break;
		if (!it->second->filled)
		{
			m_Mutex.Wait();
			continue;
		}
		DropFileSet(it);
		break;
	}

	std::string folder, name;
	SplitFolderAndName(path, folder, name);
	FileSet *set = GetFileSet(folder, false);
	if (set != nullptr)
		set->files.erase(File(name));
	m_Mutex.Unlock();
}

void FilenameDB::FlushDirCache(const std::string &)
{
	m_Mutex.Lock();
	while (!m_Dirs.empty())
	{
		auto it = m_Dirs.begin();
		FileSet *set = it->second;
		m_Dirs.erase(it);
		while (!set->filled)
			m_Mutex.Wait();
		DestroySet(set);
	}
	m_Mutex.Unlock();
}

void FilenameDB::FlushDirSubtree(const std::string &folder)
{
	std::string key(folder);
	BackslashesToSlashes(key);
	size_t pos = 0;
	while ((pos = key.find("//", pos)) != std::string::npos)
	{
		key.replace(pos, 2, "/");
		++pos;
	}
	key = LowerAscii(key);
	while (!key.empty() && key.back() == '/')
		key.pop_back();

	if (key.empty())
	{
		FlushDirCache();
		return;
	}

	ScopedMutexLock lock(m_Mutex);
	for (;;)
	{
		auto match = m_Dirs.end();
		for (auto it = m_Dirs.lower_bound(key); it != m_Dirs.end(); ++it)
		{
			const std::string &k = it->first;
			if (k.compare(0, key.size(), key) != 0)
				break;
			if (k.size() == key.size() || k[key.size()] == '/')
			{
				match = it;
				break;
			}
		}
		if (match == m_Dirs.end())
			return;
		if (!match->second->filled)
		{
			m_Mutex.Wait();
			continue;
		}
		DropFileSet(match);
	}
}

void FilenameDB::CacheFile(const std::string &path)
{
	LogAtLocation(__FILE__, __LINE__, FormatString("Slow cache due to: %s", path.c_str()), true);
	FlushDirCache();
}
