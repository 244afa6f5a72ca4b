#pragma once
// The virtual file system: a table of drivers mounted at virtual mount points,
// path resolution across them, opening and finishing files, and operations on
// files and folders merged over every mount.

#include <string>
#include <unordered_set>
#include <vector>

class RageFileBasic;
class RageFileDriver;

// One row of the mount listing.
struct DriverLocation
{
	std::string Type, Root, MountPoint;
};

class RageFileManager
{
public:
	// argv0: the program's first command-line argument, used to find the program folder.
	explicit RageFileManager(const std::string &argv0);
	RageFileManager(const RageFileManager &) = delete;
	RageFileManager &operator=(const RageFileManager &) = delete;
	~RageFileManager();

	// The platform hooks' standard mounts of the program folder and the user's folders.
	void MountInitialFilesystems();
	void MountUserFilesystems();

	// Mount table.
	bool Mount(const std::string &type, const std::string &root, const std::string &mountPoint);
	// Removes every mount that matches; an empty argument matches anything.
	void Unmount(const std::string &type, const std::string &root, const std::string &mountPoint);
	void Remount(const std::string &mountPoint, const std::string &newRoot);
	bool IsMounted(const std::string &mountPoint);
	void GetLoadedDrivers(std::vector<DriverLocation> &out);
	// With a reference taken; give it back with ReleaseFileDriver.
	RageFileDriver *GetFileDriver(const std::string &mountPoint);
	void ReleaseFileDriver(RageFileDriver *driver);
	// The operating-system path behind a folder mount; otherwise the normalised
	// virtual path. Empty for a path that climbs out with "..".
	std::string ResolvePath(const std::string &path);

	// Paths that scripts and archive extraction may not overwrite.
	void ProtectPath(const std::string &path);
	bool IsPathProtected(const std::string &path);
	void ProtectFile(const std::string &path) { ProtectPath(path); }
	bool IsProtectedPath(const std::string &path) { return IsPathProtected(path); }

	// Opening and finishing files (used by RageFile).
	RageFileBasic *Open(const std::string &path, int mode, int &error);
	bool CloseForWriting(RageFileBasic *file, const std::string &path, bool commit, std::string &error);

	// Queries: 0 file, 1 folder, 2 none; sizes and hashes -1 when not found.
	int GetFileType(const std::string &path);
	bool IsAFile(const std::string &path);
	bool IsADirectory(const std::string &path);
	bool DoesFileExist(const std::string &path);
	int GetFileSizeInBytes(const std::string &path);
	int GetFileHash(const std::string &path);
	bool IsOnWritableFolder(const std::string &path);
	bool IsInDirMount(const std::string &path) { return IsOnWritableFolder(path); }

	void GetDirListing(const std::string &mask, std::vector<std::string> &out, bool onlyFolders, bool fullPaths);

	bool Move(const std::string &oldPath, const std::string &newPath);
	bool Remove(const std::string &path);
	bool Copy(const std::string &source, const std::string &destination);
	void CreateDir(const std::string &folder);
	bool DeleteRecursive(const std::string &folder);
	void FlushDirCache(const std::string &path = std::string());
	void FlushDirCacheTree(const std::string &path);
	void ForgetListing(const std::string &path) { FlushDirCacheTree(path); }

	// Zip archives (RageFileManagerZip.cpp). Unzip drops `stripLevels` leading
	// folders of every entry; Zip leaves out names in `exclude` at any depth.
	bool Unzip(const std::string &archive, const std::string &targetFolder, int stripLevels = 0);
	bool Zip(const std::string &sourceFolder, const std::string &archive, const std::vector<std::string> &exclude);

	// The folder of the running program, without a trailing slash.
	static const std::string &GetProgramFolder();

private:
	std::unordered_set<std::string> m_ProtectedPaths;
};

extern RageFileManager *FILEMAN;

// Collapses a virtual path in place: backslashes to slashes, repeated slashes
// and "./" removed, "x/../" folded; always begins with "/".
void NormalizeVirtualPath(std::string &path);

// The same operations on FILEMAN.
bool DoesFileExist(const std::string &path);
bool IsAFile(const std::string &path);
bool IsADirectory(const std::string &path);
int GetFileHash(const std::string &path);
int GetFileSizeInBytes(const std::string &path);
void GetDirListing(const std::string &mask, std::vector<std::string> &out, bool onlyFolders = false,
		   bool fullPaths = false);
void GetDirListingByExtensions(const std::string &folder, const std::vector<std::string> &extensions,
			       std::vector<std::string> &out, bool onlyFolders = false, bool fullPaths = false);
// folder ends with "/"; file paths only, in the reverse of the order found.
void GetDirListingRecursive(const std::string &folder, const std::string &mask, std::vector<std::string> &out);
void GetDirListingRecursive(RageFileDriver *driver, const std::string &folder, const std::string &mask,
			    std::vector<std::string> &out);
bool DeleteRecursive(const std::string &folder);
bool DeleteRecursive(RageFileDriver *driver, const std::string &folder);
// Changes when the files of the folder (ending in "/") change.
unsigned int GetHashForDirectory(const std::string &folder);
