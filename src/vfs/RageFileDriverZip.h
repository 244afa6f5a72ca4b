#pragma once
// Read-only mounts of zip archives (mount type "ZIP"). The root is the
// virtual path of the archive, read through the file manager. The central
// directory and every member's local header are read once, at load, so a
// member whose data does not lie inside the archive is never listed; members
// are stored (method 0) or deflated (8).

#include <cstdint>
#include <string>
#include <vector>

#include "RageFileDriver.h"
#include "RageThreads.h"

struct ZipEntry
{
	std::string m_sName; // as stored, without a leading "/"
	int32_t m_iOffset = 0;            // of the local file header
	int32_t m_iDataOffset = -1;       // of the first data byte; -1 until the local header is read
	int32_t m_iCompressionMethod = 0; // 0 stored, 8 deflated
	uint32_t m_iCRC32 = 0;
	int32_t m_iCompressedSize = 0;
	int32_t m_iUncompressedSize = 0;
	uint32_t m_iFilePermissions = 0; // Unix bits when made on a Unix host, else 0
};

class RageFileDriverZip : public RageFileDriver
{
public:
	RageFileDriverZip();
	// Loads the archive; a broken one leaves the driver empty.
	explicit RageFileDriverZip(const std::string &path);
	~RageFileDriverZip() override;

	// Loads an archive that the driver opens and owns.
	bool OpenArchive(const std::string &path);
	// Loads from a file object that the caller keeps owning.
	bool OpenArchiveFile(RageFileBasic *file);

	RageFileBasic *Open(const std::string &path, int mode, int &error) override;
	void FlushDirCache(const std::string &) override {}

	const ZipEntry *GetEntry(const std::string &path);
	const std::string &GetGlobalComment() const { return m_sComment; }

private:
	bool ReadDirectory();
	bool FindEndRecord();
	bool ReadEndRecord(int &totalEntries, int &directoryOffset);
	// 1 accepted, 0 skipped, -1 the directory ends here.
	int ReadDirectoryEntry(ZipEntry &entry);
	// Sets each entry's data offset; entries whose header or data is unusable keep -1.
	void ReadLocalHeaders(const std::vector<ZipEntry *> &entries);
	bool ReadLocalHeader(ZipEntry &entry, const std::string &header);
	void WarnPastEnd(const ZipEntry &entry) const;

	int m_iArchiveSize = 0;

	bool m_bFileOwned = false;
	RageFileBasic *m_pZip = nullptr;
	std::vector<ZipEntry *> m_pFiles;
	std::string m_sPath;
	std::string m_sComment;
	// Guards copying m_pZip for member reads; renamed after the archive.
	class ArchiveMutex : public RageMutex
	{
	public:
		using RageMutex::RageMutex;
		void Rename(const std::string &name) { m_sName = name; }
	};
	ArchiveMutex m_Mutex{"RageFileDriverZip"};
};
