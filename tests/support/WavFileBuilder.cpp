#include "WavFileBuilder.h"

namespace WavFileBuilder
{
	std::string U16(int value)
	{
		return std::string{char(value & 0xFF), char((value >> 8) & 0xFF)};
	}

	std::string U32(uint32_t value)
	{
		return U16(int(value & 0xFFFF)) + U16(int(value >> 16));
	}

	std::string Chunk(const std::string &id, const std::string &body)
	{
		std::string chunk = id + U32(uint32_t(body.size())) + body;
		if (body.size() % 2 != 0)
			chunk += '\0';
		return chunk;
	}

	std::string FormatBody(int formatTag, int channels, int sampleRate, int bits, int blockAlign,
	                       const std::string &extra)
	{
		if (blockAlign < 0)
			blockAlign = channels * ((bits + 7) / 8);
		return U16(formatTag) + U16(channels) + U32(uint32_t(sampleRate)) + U32(uint32_t(sampleRate * blockAlign)) +
			U16(blockAlign) + U16(bits) + extra;
	}

	std::string Riff(const std::string &chunks)
	{
		return "RIFF" + U32(uint32_t(chunks.size() + 4)) + "WAVE" + chunks;
	}

	std::string PcmWav(int channels, int sampleRate, int bits, int dataBytes)
	{
		return Riff(Chunk("fmt ", FormatBody(1, channels, sampleRate, bits)) +
		            Chunk("data", std::string(size_t(dataBytes), '\0')));
	}
}
