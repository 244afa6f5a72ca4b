#pragma once
// Bytes of small RIFF WAVE files for the sound tests.

#include <cstdint>
#include <string>

namespace WavFileBuilder
{
	std::string U16(int value);
	std::string U32(uint32_t value);
	// A chunk with its header; an odd-sized body gets its pad byte.
	std::string Chunk(const std::string &id, const std::string &body);
	// The body of a "fmt " chunk; byte rate and block align follow from the
	// rest unless a block align is given. `extra` follows the 16 common bytes.
	std::string FormatBody(int formatTag, int channels, int sampleRate, int bits, int blockAlign = -1,
	                       const std::string &extra = std::string());
	// "RIFF", the size, "WAVE" and the chunks.
	std::string Riff(const std::string &chunks);
	// A PCM file of `dataBytes` zero bytes.
	std::string PcmWav(int channels, int sampleRate, int bits, int dataBytes);
}
