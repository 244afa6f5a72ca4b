#pragma once
// Files kept in memory: the "mem" mounts, such as "/@mem/".

#include <vector>

#include "RageFileDriver.h"
#include "RageFileObjMem.h"
#include "RageThreads.h"

class RageFileDriverMem : public RageFileDriver
{
public:
	RageFileDriverMem();
	~RageFileDriverMem() override;

	RageFileBasic *Open(const std::string &path, int mode, int &error) override;
	bool Remove(const std::string &path) override;
	void FlushDirCache(const std::string &) override {}

private:
	RageMutex m_Lock{"RageFileDriverMem"};
	std::vector<MemoryFileData *> m_Files;
};
