#pragma once
// Reader of RIFF WAVE files: integer PCM, 32-bit float and Microsoft ADPCM.
// So far it opens a file and reports its length; it does not decode.

#include "RageSoundReader_FileReader.h"

#include <cstdint>
#include <memory>

// What the "fmt " and "data" chunks say. Offsets and sizes are in bytes.
struct WavHeader
{
	int32_t m_iDataStart = 0;
	// Reduced to what the file really holds when it is truncated.
	int32_t m_iDataSize = 0;
	// Where an encoding's extra "fmt " fields begin.
	int32_t m_iExtensionStart = 0;
	int32_t m_iSampleRate = 0;
	// Sign-extended: codes from 32768 up are negative.
	int32_t m_iFormatTag = 0;
	int16_t m_iChannels = 0;
	int16_t m_iBitsPerSample = 0;
	int16_t m_iBlockAlign = 0;
	int16_t m_iExtensionSize = 0;
};

class WavReader;

class RageSoundReader_WAV : public RageSoundReader_FileReader
{
public:
	RageSoundReader_WAV();
	~RageSoundReader_WAV() override;

	OpenResult Open(RageFileBasic *file) override;
	// Requires a successful Open.
	int GetLength() override;
	unsigned GetNumChannels() const override { return unsigned(m_Header.m_iChannels); }
	int GetSampleRate() const { return m_Header.m_iSampleRate; }

private:
	OpenResult WalkChunks();
	bool ReadFormatChunk(std::string &readError);
	void ReadDataChunk(int32_t size, int &nextChunk);
	OpenResult ChooseDecoder();

	WavHeader m_Header;
	std::unique_ptr<WavReader> m_pReader;
};
