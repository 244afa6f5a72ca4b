#pragma once
// A source of files mounted at a virtual mount point, and the registry that
// makes drivers by mount type name ("dir", "dirro", "mem", ...).

#include <string>
#include <vector>

class RageFileBasic;
class FilenameDB;

// File type codes answered by drivers and the manager.
enum RageFileType : int
{
	FileTypeFile = 0,
	FileTypeFolder = 1,
	FileTypeNone = 2,
};

// Paths handed to a driver are relative to its mount point and begin with "/".
class RageFileDriver
{
public:
	// Takes ownership of the name cache.
	explicit RageFileDriver(FilenameDB *db);
	RageFileDriver(const RageFileDriver &) = delete;
	RageFileDriver &operator=(const RageFileDriver &) = delete;
	virtual ~RageFileDriver();

	// A new file object owned by the caller, or null with `error` set
	// (an errno value; -1 when this driver cannot write at the path).
	virtual RageFileBasic *Open(const std::string &path, int mode, int &error) = 0;
	virtual void GetDirListing(const std::string &mask, std::vector<std::string> &out, bool onlyFolders,
				   bool fullPaths);
	virtual int GetFileType(const std::string &path);
	virtual int GetFileSizeInBytes(const std::string &path);
	virtual int GetFileHash(const std::string &path);
	// 0: the file exists here; n > 0: n trailing components are missing below an
	// existing folder; -1: this driver cannot hold a file at the path.
	virtual int CountMissingComponents(const std::string &path);
	virtual void FlushDirCache(const std::string &path);
	virtual void DoNothing() {}
	virtual bool Move(const std::string &oldPath, const std::string &newPath);
	virtual bool Remove(const std::string &path);
	virtual bool Remount(const std::string &root);

	FilenameDB *GetFilenameDB() { return m_pFilenameDB; }

protected:
	FilenameDB *m_pFilenameDB;
};

// One registered mount type. Each driver's source defines a static entry.
class FileDriverEntry
{
public:
	explicit FileDriverEntry(const std::string &type);
	FileDriverEntry(const FileDriverEntry &) = delete;
	FileDriverEntry &operator=(const FileDriverEntry &) = delete;
	virtual ~FileDriverEntry();
	virtual RageFileDriver *Create(const std::string &root) const = 0;

	std::string m_sType;
	const FileDriverEntry *m_pLink;
};

// Type names match without regard to case; null when no entry has the type.
RageFileDriver *CreateDriverByType(const std::string &type, const std::string &root);
