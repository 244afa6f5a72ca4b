#pragma once
// A file held in memory. The memory driver hands these out, and other code
// uses one on its own to read or write a string as a file.

#include <string>

#include "RageFileObj.h"
#include "RageThreads.h"

// The bytes of one memory file, shared by the driver and every open object.
struct MemoryFileData
{
	std::string m_sBuf;
	int m_iRefs = 0;
	RageMutex m_Lock{"RageFileObjMemFile"};

	void AddReference();
	// The last holder frees the data.
	static void ReleaseReference(MemoryFileData *data);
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
