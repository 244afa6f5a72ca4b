#include "RageFileObjGzip.h"

#include "FileReadHelpers.h"
#include "RageException.h"
#include "RageFileObjMem.h"
#include "RageFileDriverSlice.h"
#include "RageFileObjInflate.h"
#include "RageUtil.h"

using namespace FileReadHelpers;

namespace
{
	enum GzipFlags
	{
		FTEXT = 1,
		FHCRC = 2,
		FEXTRA = 4,
		FNAME = 8,
		FCOMMENT = 16,
		FRESERVED = 32 | 64 | 128,
	};

	// A zero-terminated header field, read up to and including its zero.
	void SkipZeroTerminated(RageFileBasic &file, std::string &error)
	{
		while (error.empty() && ReadU8(file, error) != 0)
		{
		}
	}

	void PutU32LE(unsigned char *out, uint32_t value)
	{
		for (int i = 0; i < 4; ++i)
			out[i] = uint8_t(value >> (8 * i));
	}

	// Checks the header through the optional fields; the error text says why not.
	void ReadHeader(RageFileBasic &file, std::string &error)
	{
		unsigned char magic[2];
		ReadExact(file, magic, 2, error);
		if (error.empty() && (magic[0] != 0x1F || magic[1] != 0x8B))
			error = "Not a gzipped file";

		const int method = ReadU8(file, error);
		const int flags = ReadU8(file, error);
		ReadU32LE(file, error); // modification time
		ReadU8(file, error);    // extra flags
		ReadU8(file, error);    // operating system
		if (!error.empty())
			return;

		if (method != 8)
		{
			error = FormatString("Unsupported compression: %i", method);
			return;
		}
		if (flags & FRESERVED)
		{
			error = FormatString("Unsupported flags: %x", flags);
			return;
		}

		if (flags & FEXTRA)
		{
			// Read, not skipped: a seek would stop the header CRC.
			const int length = ReadU16LE(file, error);
			ReadExactString(file, length, error);
		}
		if (flags & FNAME)
			SkipZeroTerminated(file, error);
		if (flags & FCOMMENT)
			SkipZeroTerminated(file, error);

		if ((flags & FHCRC) && error.empty())
		{
			uint32_t crc = 0;
			if (!file.GetCRC32(&crc))
			{
				error = "Header CRC error";
				return;
			}
			const uint16_t stored = ReadU16LE(file, error);
			if (error.empty() && stored != (crc & 0xFFFF))
				error = "Header CRC error";
		}
	}
}

int RageFileObjGzip::BeginStream()
{
	ASSERT(this->Tell() == 0);

	static const unsigned char header[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 255};
	if (m_pFile->Write(header, sizeof(header)) == -1)
	{
		SetError(m_pFile->GetError());
		return -1;
	}
	m_iDataStartOffset = Tell();
	SetCRC32Tracking(true);
	return 0;
}

int RageFileObjGzip::EndStream()
{
	if (Flush() == -1)
		return -1;

	uint32_t crc = 0;
	const bool bOK = GetCRC32(&crc);
	ASSERT(bOK);

	unsigned char trailer[8];
	PutU32LE(trailer, crc);
	PutU32LE(trailer + 4, uint32_t(Tell() - m_iDataStartOffset));
	if (m_pFile->Write(trailer, sizeof(trailer)) == -1)
	{
		SetError(m_pFile->GetError());
		return -1;
	}
	return m_pFile->Flush();
}

RageFileBasic *OpenGzipFile(RageFileBasic *file, std::string &error, uint32_t *crc32)
{
	error.clear();
	file->Seek(0);
	file->SetCRC32Tracking(true);

	ReadHeader(*file, error);
	file->SetCRC32Tracking(false);

	const int dataStart = file->Tell();
	const int trailerStart = file->GetFileSize() - 8;
	if (error.empty() && trailerStart < dataStart)
		error = "Unexpected end of file";
	SeekExact(*file, trailerStart, error);
	const uint32_t storedCrc = ReadU32LE(*file, error);
	const int32_t size = ReadS32LE(*file, error);
	SeekExact(*file, dataStart, error);

	if (error.empty())
	{
		const int64_t bound = (int64_t(trailerStart) - dataStart + 1) * 1032;
		if (size < 0 || int64_t(size) > bound)
			error = "file truncated or corrupt";
	}
	if (!error.empty())
	{
		delete file;
		return nullptr;
	}

	if (crc32 != nullptr)
		*crc32 = storedCrc;

	auto *slice = new RageFileDriverSlice(file, dataStart, trailerStart - dataStart);
	slice->DeleteFileWhenFinished();
	auto *inflater = new RageFileObjInflate(slice, size);
	inflater->DeleteFileWhenFinished();
	if (crc32 != nullptr)
		inflater->SetCRC32Tracking(true);
	return inflater;
}

void CompressGzipString(const std::string &input, std::string &output)
{
	RageFileObjMem mem;
	{
		RageFileObjGzip gzip(&mem);
		gzip.BeginStream();
		gzip.Write(input.data(), input.size());
		gzip.EndStream();
	}
	output = mem.GetString();
}

bool DecompressGzipString(const std::string &input, std::string &output, std::string &error)
{
	auto *mem = new RageFileObjMem;
	mem->SetString(input);

	uint32_t expected = 0;
	RageFileBasic *file = OpenGzipFile(mem, error, &expected);
	if (file == nullptr)
		return false;

	if (file->Read(output, -1) == -1)
	{
		error = file->GetError();
		delete file;
		return false;
	}
	uint32_t actual = 0;
	if (!file->GetCRC32(&actual))
		FAIL_M("Assertion 'pFile->GetCRC32(&iRet)' failed");
	delete file;

	if (actual != expected)
	{
		error = "CRC error";
		return false;
	}
	return true;
}
