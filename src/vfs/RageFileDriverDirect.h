#pragma once
// Operating-system folders mounted read-write ("dir") or read-only ("dirro").

#include "RageFileDriver.h"

class RageFileDriverDirect : public RageFileDriver
{
public:
	explicit RageFileDriverDirect(const std::string &root);

	RageFileBasic *Open(const std::string &path, int mode, int &error) override;
	bool Move(const std::string &oldPath, const std::string &newPath) override;
	bool Remove(const std::string &path) override;
	bool Remount(const std::string &root) override;

protected:
	// Makes a driver folder exist on disk and in the cache.
	void EnsureFolder(const std::string &folder);
	bool IsEmptyRoot() const { return m_sRoot == "(empty)"; }

	std::string m_sRoot;
};

class RageFileDriverDirectReadOnly : public RageFileDriverDirect
{
public:
	explicit RageFileDriverDirectReadOnly(const std::string &root);

	RageFileBasic *Open(const std::string &path, int mode, int &error) override;
	bool Move(const std::string &, const std::string &) override { return false; }
	bool Remove(const std::string &) override { return false; }
};
