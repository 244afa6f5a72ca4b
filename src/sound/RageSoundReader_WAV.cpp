#include "RageSoundReader_WAV.h"

#include "RageFileBasic.h"
#include "RageLog.h"
#include "RageUtil.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
	const char *const END_OF_FILE = "Unexpected end of file";

	// Header reads share one error text: once it is set, later reads do
	// nothing and give zero, so a group of reads is checked once.
	void ReadFileBytes(RageFileBasic &file, void *buffer, int count, std::string &error)
	{
		if (!error.empty())
			return;
		const int got = file.ReadBuffer(buffer, size_t(count));
		if (got == -1)
			error = file.GetError();
		else if (got < count)
			error = END_OF_FILE;
	}

	std::string ReadText(RageFileBasic &file, int count, std::string &error)
	{
		std::string text(size_t(count), '\0');
		ReadFileBytes(file, text.data(), count, error);
		return error.empty() ? text : std::string();
	}

	uint16_t ReadU16LE(RageFileBasic &file, std::string &error)
	{
		unsigned char bytes[2] = {};
		ReadFileBytes(file, bytes, 2, error);
		return error.empty() ? uint16_t(bytes[0] | bytes[1] << 8) : 0;
	}

	uint32_t ReadU32LE(RageFileBasic &file, std::string &error)
	{
		unsigned char bytes[4] = {};
		ReadFileBytes(file, bytes, 4, error);
		return error.empty() ? uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
		                           uint32_t(bytes[3]) << 24
		                     : 0;
	}

	enum WavFormatTag
	{
		WAVE_FORMAT_PCM = 1,
		WAVE_FORMAT_ADPCM = 2,
		WAVE_FORMAT_IEEE_FLOAT = 3,
		WAVE_FORMAT_MPEGLAYER3 = 85,
	};
}

// The sample decoder behind a WAV reader. It reads the reader's file and
// header; neither is owned.
class WavReader
{
public:
	WavReader(RageFileBasic &file, const WavHeader &header) : m_File(file), m_Header(header) {}
	virtual ~WavReader() = default;
	// Milliseconds.
	virtual int GetLength() const = 0;
	// False with GetError set when the header's layout cannot be decoded.
	virtual bool Init() = 0;
	const std::string &GetError() const { return m_sError; }

protected:
	RageFileBasic &m_File;
	const WavHeader &m_Header;
	std::string m_sError;
};

namespace
{
	// Integer PCM of 1 to 32 bits, and 32-bit float.
	class WavReaderPCM : public WavReader
	{
	public:
		using WavReader::WavReader;

		bool Init() override
		{
			const int bits = m_Header.m_iBitsPerSample;
			if (BytesPerSample() < 1 || BytesPerSample() > 4)
			{
				m_sError = FormatString("Unsupported sample size %i", bits);
				return false;
			}
			if (m_Header.m_iFormatTag == WAVE_FORMAT_IEEE_FLOAT && bits != 32)
			{
				m_sError = FormatString("Unsupported float sample size %i", bits);
				return false;
			}
			m_File.Seek(m_Header.m_iDataStart);
			return true;
		}

		int GetLength() const override
		{
			const int64_t bytesPerSecond = int64_t(m_Header.m_iSampleRate) * m_Header.m_iChannels * BytesPerSample();
			return int(int64_t(m_Header.m_iDataSize) * 1000 / bytesPerSecond);
		}

	private:
		// Samples of 9 to 16 bits take two bytes, and so on.
		int BytesPerSample() const { return (m_Header.m_iBitsPerSample + 7) / 8; }
	};

	// Microsoft ADPCM: blocks of a header and 4-bit codes.
	class WavReaderADPCM : public WavReader
	{
	public:
		using WavReader::WavReader;

		bool Init() override
		{
			if (m_Header.m_iBitsPerSample != 4)
			{
				m_sError = FormatString("Unsupported ADPCM sample size %i", m_Header.m_iBitsPerSample);
				return false;
			}
			m_File.Seek(m_Header.m_iExtensionStart);
			m_iFramesPerBlock = int16_t(ReadU16LE(m_File, m_sError));
			const int coefficients = ReadU16LE(m_File, m_sError);
			if (coefficients < 1 || m_iFramesPerBlock < 2 || m_Header.m_iBlockAlign < 7 * m_Header.m_iChannels)
			{
				m_sError = FormatString("Invalid ADPCM layout (%i frames per block, %i coefficients, block align %i)",
				                        int(m_iFramesPerBlock), coefficients, int(m_Header.m_iBlockAlign));
				return false;
			}
			for (int i = 0; i < coefficients; ++i)
			{
				m_Coef1.push_back(int16_t(ReadU16LE(m_File, m_sError)));
				m_Coef2.push_back(int16_t(ReadU16LE(m_File, m_sError)));
			}
			if (!m_sError.empty())
				return false;
			m_File.Seek(m_Header.m_iDataStart);
			return true;
		}

		int GetLength() const override
		{
			const int channels = m_Header.m_iChannels;
			const int blockAlign = m_Header.m_iBlockAlign;
			int64_t frames = int64_t(m_Header.m_iDataSize / blockAlign) * m_iFramesPerBlock;
			// A short last block: its header holds two frames, each further byte one code per channel pair.
			const int rest = m_Header.m_iDataSize % blockAlign;
			if (rest > 7 * channels)
				frames += 2 * (rest - 7 * channels) / channels + 2;
			// Frames per block is the file's claim, not bounded by the block size:
			// a small file can claim more milliseconds than an int holds.
			return int(std::min<int64_t>(frames * 1000 / m_Header.m_iSampleRate, INT_MAX));
		}

	private:
		int16_t m_iFramesPerBlock = 0;
		std::vector<int16_t> m_Coef1, m_Coef2;
	};
}

RageSoundReader_WAV::RageSoundReader_WAV() = default;
RageSoundReader_WAV::~RageSoundReader_WAV() = default;

int RageSoundReader_WAV::GetLength()
{
	return m_pReader->GetLength();
}

RageSoundReader_FileReader::OpenResult RageSoundReader_WAV::Open(RageFileBasic *file)
{
	m_pReader.reset();
	SetFile(file);
	m_Header = WavHeader();
	SetError(std::string());

	std::string readError;
	if (ReadText(*GetFile(), 4, readError) != "RIFF")
	{
		SetError("Not a WAV file");
		return OPEN_WRONG_FORMAT;
	}
	ReadU32LE(*GetFile(), readError); // RIFF size: the chunks say where they end
	if (ReadText(*GetFile(), 4, readError) != "WAVE")
	{
		SetError("Not a WAV file");
		return OPEN_WRONG_FORMAT;
	}

	const OpenResult result = WalkChunks();
	if (result != OPEN_OK)
		return result;
	return ChooseDecoder();
}

// Reads chunks until both "fmt " and "data" have been seen, in either order.
RageSoundReader_FileReader::OpenResult RageSoundReader_WAV::WalkChunks()
{
	RageFileBasic &file = *GetFile();
	std::string readError;
	bool gotFormat = false, gotData = false;
	while (!gotFormat || !gotData)
	{
		const std::string id = ReadText(file, 4, readError);
		const int32_t size = int32_t(ReadU32LE(file, readError));
		if (!readError.empty())
		{
			SetError(readError);
			return OPEN_FATAL;
		}
		if (size < 0 && id != "data")
		{
			SetError(FormatString("Invalid \"%s\" chunk size", id.c_str()));
			return OPEN_FATAL;
		}

		// Chunks are padded to an even length.
		int64_t next = (int64_t(file.Tell()) + size + 1) & ~int64_t(1);
		if (id == "fmt ")
		{
			if (gotFormat)
				if (LOG != nullptr)
					LOG->LogWarning("File %s has more than one fmt chunk", file.GetRealPath().c_str());
			if (!ReadFormatChunk(readError))
				return OPEN_FATAL;
			gotFormat = true;
		}
		else if (id == "data")
		{
			int nextChunk = 0;
			ReadDataChunk(size, nextChunk);
			next = nextChunk;
			gotData = true;
		}
		if (gotFormat && gotData)
			break;
		// A chunk that claims to run past the end of the file ends it.
		if (next > INT_MAX || file.Seek(int(next)) != next)
			readError = END_OF_FILE;
	}
	if (!readError.empty())
	{
		SetError(readError);
		return OPEN_FATAL;
	}
	return OPEN_OK;
}

bool RageSoundReader_WAV::ReadFormatChunk(std::string &readError)
{
	RageFileBasic &file = *GetFile();
	// Always 18 bytes, also from a 16-byte chunk: the walk seeks on past them.
	m_Header.m_iFormatTag = int16_t(ReadU16LE(file, readError));
	m_Header.m_iChannels = int16_t(ReadU16LE(file, readError));
	m_Header.m_iSampleRate = int32_t(ReadU32LE(file, readError));
	ReadU32LE(file, readError); // bytes per second
	m_Header.m_iBlockAlign = int16_t(ReadU16LE(file, readError));
	m_Header.m_iBitsPerSample = int16_t(ReadU16LE(file, readError));
	m_Header.m_iExtensionSize = int16_t(ReadU16LE(file, readError));

	if (m_Header.m_iChannels != 1 && m_Header.m_iChannels != 2)
	{
		SetError(!readError.empty() ? readError
		                            : FormatString("Unsupported channel count: %i", int(m_Header.m_iChannels)));
		return false;
	}
	if (m_Header.m_iSampleRate < 4000 || m_Header.m_iSampleRate > 100000)
	{
		SetError(!readError.empty() ? readError : FormatString("Invalid sample rate: %i", m_Header.m_iSampleRate));
		return false;
	}
	m_Header.m_iExtensionStart = file.Tell();
	return true;
}

void RageSoundReader_WAV::ReadDataChunk(int32_t size, int &nextChunk)
{
	RageFileBasic &file = *GetFile();
	m_Header.m_iDataStart = file.Tell();
	m_Header.m_iDataSize = size;
	nextChunk = int((int64_t(m_Header.m_iDataStart) + size + 1) & ~int64_t(1));
	const int available = file.GetFileSize() - m_Header.m_iDataStart;
	if (size < 0 || size > available)
	{
		if (LOG != nullptr)
			LOG->LogWarning("File %s truncated (%i < data chunk size %i)", file.GetRealPath().c_str(), available, size);
		m_Header.m_iDataSize = available;
		nextChunk = m_Header.m_iDataStart + available;
	}
}

RageSoundReader_FileReader::OpenResult RageSoundReader_WAV::ChooseDecoder()
{
	switch (m_Header.m_iFormatTag)
	{
	case WAVE_FORMAT_PCM:
	case WAVE_FORMAT_IEEE_FLOAT:
		m_pReader = std::make_unique<WavReaderPCM>(*GetFile(), m_Header);
		break;
	case WAVE_FORMAT_ADPCM:
		m_pReader = std::make_unique<WavReaderADPCM>(*GetFile(), m_Header);
		break;
	case WAVE_FORMAT_MPEGLAYER3:
		// MPEG audio in a RIFF container: left for the MPEG reader.
		return OPEN_WRONG_FORMAT;
	default:
		SetError(FormatString("Unsupported data format %i", m_Header.m_iFormatTag));
		return OPEN_FATAL;
	}
	if (!m_pReader->Init())
	{
		SetError(m_pReader->GetError());
		m_pReader.reset();
		return OPEN_FATAL;
	}
	return OPEN_OK;
}
