#pragma once
// The name cache of the folder drivers: reads operating-system folders, keeps
// them for 30 seconds, hides "ignore-" twins, and updates single records after writes.

#include <string>

#include "FilenameDB.h"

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
