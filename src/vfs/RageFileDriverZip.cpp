#include "RageFileDriverZip.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "FileReadHelpers.h"
#include "FilenameDB.h"
#include "RageException.h"
#include "RageFile.h"
#include "RageFileDriverSlice.h"
#include "RageFileObjInflate.h"
#include "RageLog.h"
#include "RageUtil.h"

using namespace FileReadHelpers;

namespace
{
	struct FileDriverEntry_ZIP : public FileDriverEntry
	{
		FileDriverEntry_ZIP() : FileDriverEntry("ZIP") {}
		RageFileDriver *Create(const std::string &root) const override { return new RageFileDriverZip(root); }
	};
	const FileDriverEntry_ZIP g_RegisterZip;

	void Warn(int line, const std::string &text)
	{
		LogAtLocation(__FILE__, line, text, true);
	}

	constexpr uint32_t END_RECORD_SIGNATURE = 0x06054b50;
	constexpr int WINDOW = 4096;
	constexpr int SEARCH_LIMIT = 32768;
	constexpr int LOCAL_HEADER_SIZE = 30; // up to the name and extra field
	constexpr int HEADER_WINDOW = 65536;
}

RageFileDriverZip::RageFileDriverZip() : RageFileDriver(new NullFilenameDB) {}

RageFileDriverZip::RageFileDriverZip(const std::string &path) : RageFileDriver(new NullFilenameDB)
{
	OpenArchive(path);
}

RageFileDriverZip::~RageFileDriverZip()
{
	for (ZipEntry *entry : m_pFiles)
		delete entry;
	if (m_bFileOwned)
		delete m_pZip;
}

bool RageFileDriverZip::OpenArchive(const std::string &path)
{
	ASSERT(m_pZip == nullptr);
	m_bFileOwned = true;
	m_sPath = path;
	m_Mutex.Rename(FormatString("RageFileDriverZip(%s)", path.c_str()));

	auto *file = new RageFile;
	if (!file->Open(path, ModeRead))
	{
		Warn(__LINE__, FormatString("Couldn't open %s: %s", path.c_str(), file->GetError().c_str()));
		delete file;
		return false;
	}
	m_pZip = file;
	return ReadDirectory();
}

bool RageFileDriverZip::OpenArchiveFile(RageFileBasic *file)
{
	ASSERT(m_pZip == nullptr);
	m_sPath = FormatString("%p", static_cast<void *>(file));
	m_Mutex.Rename(FormatString("RageFileDriverZip(%p)", static_cast<void *>(file)));
	m_pZip = file;
	m_bFileOwned = false;
	return ReadDirectory();
}

bool RageFileDriverZip::ReadDirectory()
{
	if (!FindEndRecord())
	{
		Warn(__LINE__, FormatString("Couldn't open %s: couldn't find end of central directory record",
					    m_sPath.c_str()));
		return false;
	}

	int totalEntries = 0, directoryOffset = 0;
	if (!ReadEndRecord(totalEntries, directoryOffset))
		return false;

	m_pZip->Seek(directoryOffset);
	std::vector<ZipEntry *> accepted;
	for (int i = 0; i < totalEntries; ++i)
	{
		ZipEntry entry;
		const int got = ReadDirectoryEntry(entry);
		if (got == -1)
			break;
		if (got == 1)
			accepted.push_back(new ZipEntry(entry));
	}

	ReadLocalHeaders(accepted);
	for (ZipEntry *entry : accepted)
	{
		if (entry->m_iDataOffset == -1)
		{
			delete entry;
			continue;
		}
		m_pFiles.push_back(entry);
		m_pFilenameDB->AddFile("/" + entry->m_sName, entry->m_iUncompressedSize, int(entry->m_iCRC32), entry);
	}

	if (m_pFiles.empty())
		Warn(__LINE__, FormatString("%s: no files found in central file header", m_sPath.c_str()));
	return true;
}

bool RageFileDriverZip::FindEndRecord()
{
	const int size = m_pZip->GetFileSize();
	m_iArchiveSize = std::max(0, size);
	if (size <= 0)
		return false;
	const int lowerBound = std::max(0, size - SEARCH_LIMIT);

	int end = size;
	for (;;)
	{
		const int start = std::max(0, end - (WINDOW - 4));
		m_pZip->Seek(start);
		unsigned char buf[WINDOW];
		const int got = m_pZip->ReadBuffer(buf, sizeof(buf));
		if (got == -1)
		{
			Warn(__LINE__, FormatString("%s: %s", m_sPath.c_str(), m_pZip->GetError().c_str()));
			return false;
		}
		for (int i = got - 4; i >= 0; --i)
		{
			const uint32_t value = uint32_t(buf[i]) | uint32_t(buf[i + 1]) << 8 |
					       uint32_t(buf[i + 2]) << 16 | uint32_t(buf[i + 3]) << 24;
			if (value == END_RECORD_SIGNATURE)
			{
				m_pZip->Seek(start + i);
				return true;
			}
		}
		if (start < lowerBound || start == 0)
			return false;
		end = start;
	}
}

bool RageFileDriverZip::ReadEndRecord(int &totalEntries, int &directoryOffset)
{
	std::string error;
	ReadU32LE(*m_pZip, error); // signature
	ReadU16LE(*m_pZip, error); // this disk
	ReadU16LE(*m_pZip, error); // disk of the central directory
	ReadU16LE(*m_pZip, error); // entries on this disk
	totalEntries = ReadU16LE(*m_pZip, error);
	ReadU32LE(*m_pZip, error); // size of the central directory
	const uint32_t offset = ReadU32LE(*m_pZip, error);
	const int commentLength = ReadU16LE(*m_pZip, error);
	m_sComment = ReadExactString(*m_pZip, commentLength, error);
	if (!error.empty())
	{
		Warn(__LINE__, FormatString("%s: %s", m_sPath.c_str(), error.c_str()));
		return false;
	}
	if (int64_t(offset) > int64_t(m_pZip->GetFileSize()))
	{
		Warn(__LINE__, FormatString("%s: the central directory lies past the end of the archive", m_sPath.c_str()));
		return false;
	}
	directoryOffset = int(offset);
	return true;
}

int RageFileDriverZip::ReadDirectoryEntry(ZipEntry &entry)
{
	std::string error;
	const std::string signature = ReadExactString(*m_pZip, 4, error);
	if (signature != std::string("PK\1\2", 4))
	{
		Warn(__LINE__, FormatString("%s: central directory record signature not found", m_sPath.c_str()));
		return -1;
	}

	ReadU8(*m_pZip, error); // version made by: the zip format version
	const int hostSystem = ReadU8(*m_pZip, error);
	ReadU16LE(*m_pZip, error); // version needed
	const int flags = ReadU16LE(*m_pZip, error);
	entry.m_iCompressionMethod = ReadU16LE(*m_pZip, error);
	ReadU16LE(*m_pZip, error); // time
	ReadU16LE(*m_pZip, error); // date
	entry.m_iCRC32 = ReadU32LE(*m_pZip, error);
	entry.m_iCompressedSize = int32_t(ReadU32LE(*m_pZip, error));
	entry.m_iUncompressedSize = int32_t(ReadU32LE(*m_pZip, error));
	const int nameLength = ReadU16LE(*m_pZip, error);
	const int extraLength = ReadU16LE(*m_pZip, error);
	const int commentLength = ReadU16LE(*m_pZip, error);
	ReadU16LE(*m_pZip, error); // disk
	ReadU16LE(*m_pZip, error); // internal attributes
	const uint32_t externalAttributes = ReadU32LE(*m_pZip, error);
	entry.m_iOffset = int32_t(ReadU32LE(*m_pZip, error));
	if (!error.empty())
	{
		Warn(__LINE__, FormatString("%s: %s", m_sPath.c_str(), error.c_str()));
		return -1;
	}

	entry.m_sName = ReadExactString(*m_pZip, nameLength, error);
	SkipForward(*m_pZip, extraLength, error);
	SkipForward(*m_pZip, commentLength, error);
	if (!error.empty())
	{
		Warn(__LINE__, FormatString("%s: %s", m_sPath.c_str(), error.c_str()));
		return -1;
	}

	if (flags & 1)
	{
		Warn(__LINE__,
		     FormatString("Skipped encrypted \"%s\" in \"%s\"", entry.m_sName.c_str(), m_sPath.c_str()));
		return 0;
	}
	if (externalAttributes & 0x10)
		return 0;

	entry.m_iFilePermissions = hostSystem == 3 ? (externalAttributes >> 16) & 0777 : 0;

	// Beyond 2 GiB the signed sizes and offsets turn negative; such a member
	// cannot be read and would break the slice and inflate objects.
	if (entry.m_iCompressedSize < 0 || entry.m_iUncompressedSize < 0 || entry.m_iOffset < 0)
	{
		Warn(__LINE__, FormatString("File \"%s\" in \"%s\" is too large", entry.m_sName.c_str(), m_sPath.c_str()));
		return 0;
	}
	if (entry.m_iCompressionMethod != 0 && entry.m_iCompressionMethod != 8)
	{
		Warn(__LINE__, FormatString("File \"%s\" in \"%s\" uses unsupported compression method %i",
					    entry.m_sName.c_str(), m_sPath.c_str(), entry.m_iCompressionMethod));
		return 0;
	}
	// The local header (30 bytes at least) and the data must both fit.
	if (int64_t(entry.m_iOffset) + LOCAL_HEADER_SIZE + entry.m_iCompressedSize > m_iArchiveSize)
	{
		WarnPastEnd(entry);
		return 0;
	}
	return 1;
}

void RageFileDriverZip::ReadLocalHeaders(const std::vector<ZipEntry *> &entries)
{
	// Headers are read in archive order through a window of the archive, so an
	// archive of many small members costs a few reads rather than one per member.
	std::vector<ZipEntry *> byOffset(entries);
	std::stable_sort(byOffset.begin(), byOffset.end(),
			 [](const ZipEntry *a, const ZipEntry *b) { return a->m_iOffset < b->m_iOffset; });
	std::string window;
	int64_t windowStart = 0;
	bool windowRead = false;
	for (ZipEntry *entry : byOffset)
	{
		const int64_t at = entry->m_iOffset;
		if (!windowRead || at < windowStart || at + LOCAL_HEADER_SIZE > windowStart + int64_t(window.size()))
		{
			window.clear();
			windowStart = at;
			windowRead = true;
			std::string error;
			SeekExact(*m_pZip, int(at), error);
			if (error.empty() && m_pZip->Read(window, HEADER_WINDOW) == -1)
				error = m_pZip->GetError();
			if (!error.empty())
			{
				Warn(__LINE__, FormatString("%s: error opening \"%s\": %s", m_sPath.c_str(),
							    entry->m_sName.c_str(), error.c_str()));
				windowRead = false;
				continue;
			}
		}
		ReadLocalHeader(*entry, window.substr(size_t(at - windowStart), LOCAL_HEADER_SIZE));
	}
}

bool RageFileDriverZip::ReadLocalHeader(ZipEntry &entry, const std::string &header)
{
	if (header.size() < size_t(LOCAL_HEADER_SIZE))
	{
		Warn(__LINE__, FormatString("%s: error opening \"%s\": Unexpected end of file", m_sPath.c_str(),
					    entry.m_sName.c_str()));
		return false;
	}
	if (header.compare(0, 4, std::string("PK\3\4", 4)) != 0)
	{
		Warn(__LINE__, FormatString("%s: local file header not found for \"%s\"", m_sPath.c_str(),
					    entry.m_sName.c_str()));
		return false;
	}

	const auto u16 = [&](int at) { return int(uint8_t(header[at])) | int(uint8_t(header[at + 1])) << 8; };
	const int64_t dataOffset = int64_t(entry.m_iOffset) + LOCAL_HEADER_SIZE + u16(26) + u16(28);
	if (dataOffset + entry.m_iCompressedSize > m_iArchiveSize)
	{
		WarnPastEnd(entry);
		return false;
	}
	entry.m_iDataOffset = int32_t(dataOffset);
	return true;
}

void RageFileDriverZip::WarnPastEnd(const ZipEntry &entry) const
{
	Warn(__LINE__, FormatString("File \"%s\" in \"%s\" lies past the end of the archive", entry.m_sName.c_str(),
				    m_sPath.c_str()));
}

const ZipEntry *RageFileDriverZip::GetEntry(const std::string &path)
{
	return static_cast<const ZipEntry *>(m_pFilenameDB->GetDriverData(path));
}

RageFileBasic *RageFileDriverZip::Open(const std::string &path, int mode, int &error)
{
	if (mode & ModeWrite)
	{
		error = -1;
		return nullptr;
	}

	auto *entry = static_cast<ZipEntry *>(m_pFilenameDB->GetDriverData(path));
	if (entry == nullptr)
	{
		error = ENOENT;
		return nullptr;
	}

	RageFileBasic *archive;
	{
		LockMut(m_Mutex);
		archive = m_pZip->Copy();
	}

	auto *slice = new RageFileDriverSlice(archive, entry->m_iDataOffset, entry->m_iCompressedSize);
	slice->DeleteFileWhenFinished();
	if (entry->m_iCompressionMethod == 0)
		return slice;

	auto *inflater = new RageFileObjInflate(slice, entry->m_iUncompressedSize);
	inflater->DeleteFileWhenFinished();
	return inflater;
}
