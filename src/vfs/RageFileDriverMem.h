#pragma once
// Files kept in memory ("mem" mounts, such as "/@mem/"), and the in-memory
// file object that other code also uses on its own.

#include <vector>

#include "RageFileDriver.h"
#include "RageFileObj.h"
#include "RageThreads.h"

// The bytes of one memory file, shared by the driver and every open object.
struct MemoryFileData
{
	std::string m_sBuf;
	int m_iRefs = 0;
	RageMutex m_Lock{"RageFileObjMemFile"};
};

class RageFileObjMem : public RageFileObj
{
public:
	// Without data, a new empty buffer that only this object holds.
	explicit RageFileObjMem(MemoryFileData *data = nullptr);
	RageFileObjMem(const RageFileObjMem &other);
	~RageFileObjMem() override;

	std::string GetString() const;
	void SetString(const std::string &bytes);

	int GetFileSize() const override;
	RageFileBasic *Copy() const override;

protected:
	int SeekInternal(int offset) override;
	int ReadInternal(void *buffer, size_t bytes) override;
	int WriteInternal(const void *buffer, size_t bytes) override;

private:
	MemoryFileData *m_pFile;
	int m_iFilePos = 0;
};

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
