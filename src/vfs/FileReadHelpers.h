#pragma once
// Readers of fixed-width file headers. Every function shares the caller's
// error text: when it is already set, the call does nothing and returns 0 (or
// an empty string), so a group of reads is checked once at its end.

#include <cstddef>
#include <cstdint>
#include <string>

class RageFileBasic;

namespace FileReadHelpers
{
	// A short read sets "Unexpected end of file"; a failed one the file's error text.
	void ReadExact(RageFileBasic &file, void *buffer, int count, std::string &error);
	std::string ReadExactString(RageFileBasic &file, int count, std::string &error);
	void SeekExact(RageFileBasic &file, int offset, std::string &error);
	void SkipForward(RageFileBasic &file, int count, std::string &error);

	// Little-endian integers; 0 whenever the error text is set after the read.
	uint8_t ReadU8(RageFileBasic &file, std::string &error);
	uint16_t ReadU16LE(RageFileBasic &file, std::string &error);
	int16_t ReadS16LE(RageFileBasic &file, std::string &error);
	uint32_t ReadU32LE(RageFileBasic &file, std::string &error);
	int32_t ReadS32LE(RageFileBasic &file, std::string &error);
}
