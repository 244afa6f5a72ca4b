// The file manager's operations across mounts: queries, listings, moving,
// copying, removing, creating and deleting, and cache flushes.

#include <algorithm>
#include <unordered_set>
#include <sys/stat.h>

#include "FilenameDB.h"
#include "RageException.h"
#include "RageFile.h"
#include "RageFileDriver.h"
#include "RageFileManager.h"
#include "RageFileManagerInternal.h"
#include "RageThreads.h"
#include "RageUtil.h"

namespace
{
	std::string NormalizedCopy(const std::string &path)
	{
		std::string copy = path;
		NormalizeVirtualPath(copy);
		return copy;
	}

	// Asks each covering mount in turn; the first answer other than `missing` wins.
	template <class Query>
	int FirstAnswer(const std::string &pathIn, int missing, Query query)
	{
		const std::string path = NormalizedCopy(pathIn);
		if (PathClimbsOut(path))
			return missing;
		ReferencedDrivers refs;
		for (const LoadedDriver *ld : refs.List())
		{
			const std::string driverPath = ld->GetPath(path);
			if (driverPath.empty())
				continue;
			const int answer = query(ld->m_pDriver, driverPath);
			if (answer != missing)
				return answer;
		}
		return missing;
	}

	// Byte order after tolower, each byte taken as signed: bytes 0x80 and up
	// sort before ASCII.
	bool LessNoCaseSigned(const std::string &a, const std::string &b)
	{
		const size_t n = std::min(a.size(), b.size());
		for (size_t i = 0; i < n; ++i)
		{
			const signed char ca = static_cast<signed char>(tolower(static_cast<unsigned char>(a[i])));
			const signed char cb = static_cast<signed char>(tolower(static_cast<unsigned char>(b[i])));
			if (ca != cb)
				return ca < cb;
		}
		return a.size() < b.size();
	}

	bool EqualNoCase(const std::string &a, const std::string &b)
	{
		return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
	}

	// "._x", "/Songs/._x" and "/Songs/._x/" alike: the name is tested, not the path.
	bool NameIsDotUnderscore(const std::string &entry)
	{
		const size_t end = !entry.empty() && entry.back() == '/' ? entry.size() - 1 : entry.size();
		const size_t slash = end == 0 ? std::string::npos : entry.rfind('/', end - 1);
		const size_t name = slash == std::string::npos ? 0 : slash + 1;
		return end - name >= 2 && entry.compare(name, 2, "._") == 0;
	}

	// The last `count` characters.
	std::string Right(const std::string &text, size_t count)
	{
		return text.substr(text.size() - std::min(count, text.size()));
	}

	// A symbolic link on a folder mount: deleted as itself, never descended into.
	bool IsSymbolicLink(const std::string &virtualPath)
	{
		const std::string real = FILEMAN->ResolvePath(virtualPath);
		if (real.empty() || real == NormalizedCopy(virtualPath))
			return false;
		struct stat st;
		return lstat(real.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
	}
}

int RageFileManager::GetFileType(const std::string &path)
{
	return FirstAnswer(path, FileTypeNone,
			   [](RageFileDriver *d, const std::string &p) { return d->GetFileType(p); });
}

bool RageFileManager::IsAFile(const std::string &path)
{
	return GetFileType(path) == FileTypeFile;
}

bool RageFileManager::IsADirectory(const std::string &path)
{
	return GetFileType(path) == FileTypeFolder;
}

bool RageFileManager::DoesFileExist(const std::string &path)
{
	return GetFileType(path) != FileTypeNone;
}

int RageFileManager::GetFileSizeInBytes(const std::string &path)
{
	return FirstAnswer(path, -1, [](RageFileDriver *d, const std::string &p) { return d->GetFileSizeInBytes(p); });
}

int RageFileManager::GetFileHash(const std::string &path)
{
	return FirstAnswer(path, -1, [](RageFileDriver *d, const std::string &p) { return d->GetFileHash(p); });
}

bool RageFileManager::IsOnWritableFolder(const std::string &pathIn)
{
	const std::string path = NormalizedCopy(pathIn);
	if (PathClimbsOut(path))
		return false;
	ReferencedDrivers refs;
	for (const LoadedDriver *ld : refs.List())
	{
		const std::string driverPath = ld->GetPath(path);
		if (driverPath.empty() || ld->m_pDriver->GetFileType(driverPath) == FileTypeNone)
			continue;
		return ld->m_sType == "dir";
	}
	return false;
}

void RageFileManager::GetDirListing(const std::string &maskIn, std::vector<std::string> &out, bool onlyFolders,
				    bool fullPaths)
{
	const std::string mask = NormalizedCopy(maskIn);
	if (mask.find("/..") != std::string::npos)
		return;

	const size_t start = out.size();
	int contributors = 0;
	{
		ReferencedDrivers refs;
		for (const LoadedDriver *ld : refs.List())
		{
			const std::string driverMask = ld->GetPath(mask);
			if (driverMask.empty())
				continue;
			const size_t before = out.size();
			ld->m_pDriver->GetDirListing(driverMask, out, onlyFolders, fullPaths);
			if (out.size() == before)
				continue;
			++contributors;
			if (fullPaths)
			{
				const std::string mount = ld->m_sMountPoint.substr(0, ld->m_sMountPoint.size() - 1);
				for (size_t i = before; i < out.size(); ++i)
					out[i].insert(0, mount);
			}
		}
	}

	// Only this call's entries: a caller appending folder after folder must
	// not pay for the whole list each time.
	out.erase(std::remove_if(out.begin() + long(start), out.end(), NameIsDotUnderscore), out.end());

	if (contributors > 1)
	{
		const auto first = out.begin() + long(start);
		std::sort(first, out.end(), LessNoCaseSigned);
		auto last = std::unique(first, out.end(), EqualNoCase);
		out.erase(last, out.end());
	}
}

bool RageFileManager::Move(const std::string &oldIn, const std::string &newIn)
{
	const std::string oldPath = NormalizedCopy(oldIn), newPath = NormalizedCopy(newIn);
	if (PathClimbsOut(oldPath) || PathClimbsOut(newPath))
		return false;

	bool moved = false;
	ReferencedDrivers refs;
	for (const LoadedDriver *ld : refs.List())
	{
		const std::string from = ld->GetPath(oldPath), to = ld->GetPath(newPath);
		if (from.empty() || to.empty())
			continue;
		if (ld->m_pDriver->Move(from, to))
			moved = true;
	}
	return moved;
}

bool RageFileManager::Remove(const std::string &pathIn)
{
	const std::string path = NormalizedCopy(pathIn);
	if (PathClimbsOut(path))
		return false;

	bool removed = false;
	ReferencedDrivers refs;
	for (const LoadedDriver *ld : refs.List())
	{
		const std::string driverPath = ld->GetPath(path);
		if (driverPath.empty())
			continue;
		if (ld->m_pDriver->Remove(driverPath))
			removed = true;
	}
	return removed;
}

bool RageFileManager::Copy(const std::string &source, const std::string &destination)
{
	RageFile in, out;
	if (!in.Open(source, ModeRead))
		return false;
	if (!out.Open(destination, ModeWrite))
		return false;

	bool complete = true;
	std::string buffer;
	for (;;)
	{
		const int got = in.Read(buffer, 4096);
		if (got <= 0)
			break;
		if (out.Write(buffer.data(), buffer.size()) != got)
		{
			complete = false; // a short write never replaces the destination
			break;
		}
	}

	if (complete && in.GetError().empty() && out.GetError().empty())
		return out.Close();
	out.Discard();
	return false;
}

void RageFileManager::CreateDir(const std::string &folder)
{
	if (GetFileType(folder) != FileTypeNone)
		return;
	const std::string temp = folder + "newdir.temp.newdir";
	RageFile file;
	if (file.Open(temp, ModeWrite))
		file.Close();
	Remove(temp);
}

bool RageFileManager::DeleteRecursive(const std::string &folder)
{
	return ::DeleteRecursive(folder);
}

void RageFileManager::FlushDirCache(const std::string &pathIn)
{
	LockMut(ManagerMutex());
	const std::vector<LoadedDriver *> &drivers = MountList();
	if (pathIn.empty())
	{
		for (LoadedDriver *ld : drivers)
			ld->m_pDriver->FlushDirCache("");
		return;
	}
	const std::string path = NormalizedCopy(pathIn);
	for (LoadedDriver *ld : drivers)
	{
		const std::string driverPath = ld->GetPath(path);
		if (!driverPath.empty())
			ld->m_pDriver->FlushDirCache(driverPath);
	}
}

void RageFileManager::FlushDirCacheTree(const std::string &pathIn)
{
	LockMut(ManagerMutex());
	const std::string path = NormalizedCopy(pathIn);
	for (LoadedDriver *ld : MountList())
	{
		const std::string driverPath = ld->GetPath(path);
		if (driverPath.empty())
			continue;
		FilenameDB *db = ld->m_pDriver->GetFilenameDB();
		if (db->CanFlushSubtree())
			db->FlushDirSubtree(driverPath);
		else
			ld->m_pDriver->FlushDirCache(driverPath);
	}
}

bool DoesFileExist(const std::string &path)
{
	return FILEMAN->DoesFileExist(path);
}

bool IsAFile(const std::string &path)
{
	return FILEMAN->IsAFile(path);
}

bool IsADirectory(const std::string &path)
{
	return FILEMAN->IsADirectory(path);
}

int GetFileHash(const std::string &path)
{
	return FILEMAN->GetFileHash(path);
}

int GetFileSizeInBytes(const std::string &path)
{
	return FILEMAN->GetFileSizeInBytes(path);
}

void GetDirListing(const std::string &mask, std::vector<std::string> &out, bool onlyFolders, bool fullPaths)
{
	FILEMAN->GetDirListing(mask, out, onlyFolders, fullPaths);
}

void GetDirListingByExtensions(const std::string &folder, const std::vector<std::string> &extensions,
			       std::vector<std::string> &out, bool onlyFolders, bool fullPaths)
{
	for (const std::string &ext : extensions)
		FILEMAN->GetDirListing(folder + "*." + ext, out, onlyFolders, fullPaths);
}

namespace
{
	// Case-insensitive hashing and equality for paths, without lower-cased
	// copies. Paths of one walk share their beginnings: only the ends are hashed.
	struct HashNoCase
	{
		size_t operator()(const std::string &text) const
		{
			size_t hash = 14695981039346656037ull ^ text.size();
			for (size_t i = text.size() - std::min<size_t>(text.size(), 24); i < text.size(); ++i)
				hash = (hash ^ size_t(static_cast<unsigned char>(LowerAsciiChar(text[i])))) * 1099511628211ull;
			return hash;
		}
	};
	struct SameNoCase
	{
		bool operator()(const std::string &a, const std::string &b) const
		{
			return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
				       return LowerAsciiChar(x) == LowerAsciiChar(y);
			       });
		}
	};

	// Breadth-first walk; `list` and `type` are the listing and typing used.
	template <class List, class Type>
	void ListRecursive(const std::string &sDir, const std::string &mask, std::vector<std::string> &out, List list,
			   Type type)
	{
		ASSERT(Right(sDir, 1) == "/");
		std::vector<std::string> files, folders;
		list(sDir + mask, files, false);
		list(sDir + "*", folders, true);
		for (size_t i = 0; i < folders.size(); ++i)
		{
			const std::string folder = folders[i];
			list(folder + "/" + mask, files, false);
			list(folder + "/*", folders, true);
		}

		// Only a name that some mount lists as a folder can have the folder
		// type, so only those are asked for their type.
		const std::unordered_set<std::string, HashNoCase, SameNoCase> folderSet(folders.begin(), folders.end(),
											 folders.size());
		for (auto it = files.rbegin(); it != files.rend(); ++it)
			if (!folderSet.contains(*it) || type(*it) != FileTypeFolder)
				out.push_back(*it);
	}
}

void GetDirListingRecursive(const std::string &folder, const std::string &mask, std::vector<std::string> &out)
{
	ListRecursive(
		folder, mask, out,
		[](const std::string &m, std::vector<std::string> &o, bool onlyFolders) {
			FILEMAN->GetDirListing(m, o, onlyFolders, true);
		},
		[](const std::string &p) { return FILEMAN->GetFileType(p); });
}

void GetDirListingRecursive(RageFileDriver *driver, const std::string &folder, const std::string &mask,
			    std::vector<std::string> &out)
{
	ListRecursive(
		folder, mask, out,
		[driver](const std::string &m, std::vector<std::string> &o, bool onlyFolders) {
			driver->GetDirListing(m, o, onlyFolders, true);
		},
		[driver](const std::string &p) { return driver->GetFileType(p); });
}

bool DeleteRecursive(const std::string &folder);

namespace
{
	// Lists through `list`; types, recurses and removes through FILEMAN.
	template <class List>
	bool DeleteTree(const std::string &sDir, List list)
	{
		ASSERT(Right(sDir, 1) == "/");
		std::vector<std::string> entries;
		list(sDir + "*", entries);
		for (const std::string &entry : entries)
		{
			if (FILEMAN->GetFileType(entry) == FileTypeFolder && !IsSymbolicLink(entry))
				DeleteRecursive(entry + "/");
			else
				FILEMAN->Remove(entry);
		}
		return FILEMAN->Remove(sDir);
	}
}

bool DeleteRecursive(const std::string &folder)
{
	return DeleteTree(folder, [](const std::string &m, std::vector<std::string> &o) {
		FILEMAN->GetDirListing(m, o, false, true);
	});
}

bool DeleteRecursive(RageFileDriver *driver, const std::string &folder)
{
	return DeleteTree(folder, [driver](const std::string &m, std::vector<std::string> &o) {
		driver->GetDirListing(m, o, false, true);
	});
}

unsigned int GetHashForDirectory(const std::string &folder)
{
	unsigned int hash = StringCrc32(folder);
	std::vector<std::string> names;
	FILEMAN->GetDirListing(folder + "*", names, false, false);
	for (const std::string &name : names)
		hash += unsigned(FILEMAN->GetFileHash(folder + name));
	return hash;
}
