#pragma once
// Operating-system helpers of the folder drivers, and their name cache.

#include <string>

#include "FilenameDB.h"

// Creates every missing folder of an operating-system path; false (with a
// warning) when one cannot be made.
bool CreateFolderPath(const std::string &path);
// Forces a file or folder to disk through a descriptor of its own.
bool SyncPathToDisk(const std::string &path, std::string &error);
// True when the path has a "." or ".." component.
bool HasDotComponent(const std::string &path);

// Reads operating-system folders; folders expire after 30 seconds.
class DirectFilenameDB : public FilenameDB
{
public:
	explicit DirectFilenameDB(const std::string &root);
	void SetRootFolder(const std::string &root);
	bool CanFlushSubtree() const override { return true; }
	void CacheFile(const std::string &path) override;

protected:
	void PopulateFileSet(FileSet &set, const std::string &folder) override;

private:
	static void HideIgnoredFiles(FileSet &set);
	std::string m_sRoot;
};
