#pragma once
// A driver's cache of its folder tree: one FileSet per folder looked at, read
// from storage once per expiry and answered case-insensitively.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FileSet.h"
#include "RageThreads.h"

class FilenameDB
{
public:
	FilenameDB();
	FilenameDB(const FilenameDB &) = delete;
	FilenameDB &operator=(const FilenameDB &) = delete;
	virtual ~FilenameDB();

	virtual bool CanFlushSubtree() const { return false; }
	// Brings one path's record up to date after the driver wrote it.
	virtual void CacheFile(const std::string &path);

	// Queries; the caller must not hold the cache's lock.
	int GetFileType(const std::string &path);
	int GetFileSize(const std::string &path);
	int GetFileHash(const std::string &path);
	void GetDirListing(const std::string &mask, std::vector<std::string> &out, bool onlyFolders, bool withPath);
	// Each name is appended after `pathPrefix`.
	void GetMatchingNames(const std::string &folder, const std::string &mask, std::vector<std::string> &out,
			      bool onlyFolders, const std::string &pathPrefix = std::string());
	// Replaces the path by the stored names of its components when every one
	// exists; false (path unchanged) otherwise, and for "." and ".." components.
	bool ResolvePath(std::string &path);
	void *GetDriverData(const std::string &path);
	void CopyFileSet(const std::string &folder, FileSet &out);

	// A path ending in "/" is recorded as a folder; every folder above it too.
	void AddFile(const std::string &path, int size, int hash, void *driverData = nullptr);
	void RemoveFile(const std::string &path);
	void FlushDirCache(const std::string &folder = std::string());
	void FlushDirSubtree(const std::string &folder);

	// Both return with the lock held (also when the result is null); the
	// caller releases it once with m_Mutex.Unlock().
	FileSet *GetFileSet(const std::string &folder, bool create = true);
	const File *GetFile(const std::string &path);

	// Seconds a filled folder is kept; -1 never expires.
	void SetExpireSeconds(int seconds) { m_iExpireSeconds = seconds; }
	// The clock the expiry reads, in seconds since a fixed moment; tests replace it.
	void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }

	RageEvent m_Mutex;

protected:
	// Fills a new set from storage; runs without the lock.
	virtual void PopulateFileSet(FileSet &set, const std::string &folder) {}
	// Caller holds the lock.
	void DropFileSet(std::map<std::string, FileSet *>::iterator it);
	double Now() const;
	void StampAge(FileSet &set) const;

	std::map<std::string, FileSet *> m_Dirs;
	int m_iFlushCount = 0;
	int m_iExpireSeconds = -1;

private:
	void DestroySet(FileSet *set);
	std::function<double()> m_Clock;
};

// A cache that reads no storage: only what the driver adds is known.
class NullFilenameDB : public FilenameDB
{
public:
	void CacheFile(const std::string &path) override {}
};
