#pragma once
// gzip files (RFC 1952): a deflater that frames its stream with the gzip
// header and trailer, the reader that opens one, and the in-memory forms.

#include <cstdint>
#include <string>

#include "RageFileObjDeflate.h"

class RageFileObjGzip : public RageFileObjDeflate
{
public:
	explicit RageFileObjGzip(RageFileBasic *destination) : RageFileObjDeflate(destination) {}

	// Writes the header; the object must be fresh. 0 or -1.
	int BeginStream();
	// Ends the deflate stream and writes the CRC-32 and size trailer; the
	// destination's Flush result, or -1.
	int EndStream();

private:
	int m_iDataStartOffset = -1;
};

// Takes ownership of `file` in every case. Returns an object reading the
// uncompressed data, or null with `error` set. With `crc32` given it receives
// the trailer's CRC-32, and the returned object tracks its own for comparison.
RageFileBasic *OpenGzipFile(RageFileBasic *file, std::string &error, uint32_t *crc32 = nullptr);

void CompressGzipString(const std::string &input, std::string &output);
bool DecompressGzipString(const std::string &input, std::string &output, std::string &error);
