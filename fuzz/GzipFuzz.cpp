// gzip and raw deflate: the input is decoded as a gzip file (whole, and
// through the reading object with a seek back to the start), then as a raw
// deflate stream claiming the input's first four bytes as its size, read in
// small pieces with a backward seek, as zip members are.

#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "RageFileObjGzip.h"
#include "RageFileObjInflate.h"
#include "RageFileObjMem.h"

namespace
{
	// Reads to the end in pieces; stops at an error.
	void Drain(RageFileBasic &file)
	{
		char buffer[1024];
		for (int i = 0; i < 4096; ++i)
			if (file.ReadBuffer(buffer, sizeof(buffer)) <= 0)
				return;
	}

	RageFileObjMem *MemoryFile(const std::string &bytes)
	{
		auto *file = new RageFileObjMem;
		file->SetString(bytes);
		return file;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::EnsureLog();
	const std::string input = Fuzz::Bytes(data, size);

	std::string output, error;
	DecompressGzipString(input, output, error);

	uint32_t crc = 0;
	std::unique_ptr<RageFileBasic> gzip(OpenGzipFile(MemoryFile(input), error, &crc));
	if (gzip != nullptr)
	{
		Drain(*gzip);
		gzip->Seek(0);
		Drain(*gzip);
	}

	if (size >= 4)
	{
		uint32_t claimed;
		std::memcpy(&claimed, data, 4);
		// Zip members claim sizes up to 2 GiB; keep the reads bounded.
		const int uncompressed = static_cast<int>(claimed % (1u << 20));
		RageFileObjInflate inflate(MemoryFile(input.substr(4)), uncompressed);
		inflate.DeleteFileWhenFinished();
		char piece[100];
		inflate.ReadBuffer(piece, sizeof(piece));
		inflate.Seek(0);
		Drain(inflate);
		inflate.Seek(uncompressed / 2);
		Drain(inflate);
	}
	return 0;
}
