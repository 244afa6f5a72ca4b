#include "RageFile.h"
#include "RageFileManager.h"
#include "RageSoundReader_FileReader.h"
#include "RecentLogLines.h"
#include "TempFolderAtRootFixture.h"
#include "TestSupport.h"
#include "WavFileBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace WavFileBuilder;

namespace
{
	// Sound files in a temporary folder mounted at "/".
	class SoundFileTest : public TestSupport::TempFolderAtRootFixture
	{
	protected:
		// The length in milliseconds, or -1 with `error` set.
		static int Length(const std::string &path, std::string &error, bool *inMemory = nullptr)
		{
			std::unique_ptr<RageSoundReader> reader(RageSoundReader_FileReader::OpenFile(path, error, inMemory));
			return reader ? reader->GetLength() : -1;
		}
	};

	// Microsoft ADPCM "fmt " extension: frames per block and the seven standard coefficient pairs.
	std::string AdpcmExtra(int framesPerBlock)
	{
		const int pairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
		std::string extra = U16(32) + U16(framesPerBlock) + U16(7);
		for (const auto &pair : pairs)
			extra += U16(pair[0]) + U16(pair[1]);
		return extra;
	}
}

TEST_F(SoundFileTest, ReportsLengthInMilliseconds)
{
	const std::string list = Chunk("LIST", "odd"); // three bytes and a pad byte
	struct Case
	{
		std::string name, bytes;
		int length;
	} cases[] = {
		{"stereo16.wav", PcmWav(2, 44100, 16, 22050 * 4), 500},
		{"mono8.wav", PcmWav(1, 8000, 8, 4000), 500},
		// Samples of 12 bits take two bytes.
		{"mono12.wav", PcmWav(1, 10000, 12, 20000), 1000},
		{"float.wav", Riff(Chunk("fmt ", FormatBody(3, 2, 48000, 32)) + Chunk("data", std::string(96000, '\0'))), 250},
		{"late-fmt.wav", Riff(list + Chunk("data", std::string(8000, '\0')) + Chunk("fmt ", FormatBody(1, 1, 8000, 16, -1, U16(0)))),
		 500},
		// The data chunk claims a second; the file holds 0.1 s.
		{"truncated.wav", Riff(Chunk("fmt ", FormatBody(1, 2, 44100, 16)) + "data" + U32(176400) +
		                       std::string(17640, '\0')),
		 100},
		// Two whole blocks of 500 frames and a short block of 7 header bytes and 10 code bytes (22 frames).
		{"adpcm.wav", Riff(Chunk("fmt ", FormatBody(2, 1, 10000, 4, 256, AdpcmExtra(500))) +
		                   Chunk("data", std::string(2 * 256 + 17, '\0'))),
		 102},
		// A WAV file under another format's name is still found.
		{"really-wav.mp3", PcmWav(2, 44100, 16, 22050 * 4), 500},
		{"UPPER.WAV", PcmWav(1, 8000, 8, 8000), 1000},
		{"no-extension", PcmWav(1, 8000, 8, 8000), 1000},
	};
	for (const Case &c : cases)
	{
		Write(c.name, c.bytes);
		std::string error = "stale";
		EXPECT_EQ(Length("/" + c.name, error), c.length) << c.name << ": " << error;
	}
}

TEST_F(SoundFileTest, WarnsAboutTruncatedDataAndFallbackFormat)
{
	Write("short.wav", Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 8)) + "data" + U32(8000) + std::string(800, '\0')));
	Write("renamed.mp3", PcmWav(1, 8000, 8, 800));
	TestSupport::RecentLogLines log;
	std::string error;
	EXPECT_EQ(Length("/short.wav", error), 100);
	EXPECT_EQ(error, "");
	EXPECT_EQ(log.Count("truncated (800 < data chunk size 8000)"), 1);
	EXPECT_EQ(Length("/renamed.mp3", error), 100);
	EXPECT_EQ(log.Count("is really wav."), 1);
}

TEST_F(SoundFileTest, UnusableFilesGiveAnError)
{
	const std::string fmt16 = Chunk("fmt ", FormatBody(1, 2, 44100, 16));
	const std::string data = Chunk("data", std::string(400, '\0'));
	struct Case
	{
		std::string name, bytes, error;
	} cases[] = {
		{"garbage.wav", "hello, this is not a sound", "Unknown file format"},
		{"empty.wav", "", "Unknown file format"},
		{"garbage.ogg", "OggS and then nothing", "Unknown file format"},
		{"riff-only.wav", "RIFF", "Unknown file format"},
		{"not-wave.wav", "RIFF" + U32(4) + "AVI ", "Unknown file format"},
		{"no-data.wav", Riff(fmt16), "Unexpected end of file"},
		{"cut-in-fmt.wav", Riff("fmt " + U32(16) + U16(1) + U16(2) + "\x44"), "Unexpected end of file"},
		{"cut-in-header.wav", Riff("fm"), "Unexpected end of file"},
		{"huge-chunk.wav", Riff(Chunk("LIST", "ab").replace(4, 4, U32(0x7FFFFFF0)) + fmt16 + data),
		 "Unexpected end of file"},
		{"negative-chunk.wav", Riff("LIST" + U32(0xFFFFFFF0u) + fmt16 + data), "Invalid \"LIST\" chunk size"},
		{"six-channels.wav", Riff(Chunk("fmt ", FormatBody(1, 6, 44100, 16)) + data), "Unsupported channel count: 6"},
		{"slow.wav", Riff(Chunk("fmt ", FormatBody(1, 1, 3999, 16)) + data), "Invalid sample rate: 3999"},
		{"fast.wav", Riff(Chunk("fmt ", FormatBody(1, 1, 100001, 16)) + data), "Invalid sample rate: 100001"},
		{"extensible.wav", Riff(Chunk("fmt ", FormatBody(0xFFFE, 2, 44100, 16)) + data), "Unsupported data format -2"},
		{"mp3-in-riff.wav", Riff(Chunk("fmt ", FormatBody(85, 2, 44100, 0, 1)) + data), "Unknown file format"},
		{"wide.wav", Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 40)) + data), "Unsupported sample size 40"},
		{"zero-bits.wav", Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 0, 1)) + data), "Unsupported sample size 0"},
		{"float16.wav", Riff(Chunk("fmt ", FormatBody(3, 1, 8000, 16)) + data), "Unsupported float sample size 16"},
		{"adpcm8.wav", Riff(Chunk("fmt ", FormatBody(2, 1, 8000, 8, 256, AdpcmExtra(500))) + data),
		 "Unsupported ADPCM sample size 8"},
		{"adpcm-layout.wav", Riff(Chunk("fmt ", FormatBody(2, 2, 8000, 4, 13, AdpcmExtra(500))) + data),
		 "Invalid ADPCM layout (500 frames per block, 7 coefficients, block align 13)"},
		// A WAV file that cannot be played ends the search even when "wav" was only a fallback.
		{"fatal-wav.mp3", Riff(Chunk("fmt ", FormatBody(7, 1, 8000, 8)) + data), "Unsupported data format 7"},
	};
	for (const Case &c : cases)
	{
		Write(c.name, c.bytes);
		std::string error;
		EXPECT_EQ(Length("/" + c.name, error), -1) << c.name;
		EXPECT_EQ(error, c.error) << c.name;
	}
}

TEST_F(SoundFileTest, MissingFileGivesTheFileSystemError)
{
	RageFile file;
	ASSERT_FALSE(file.Open("/missing.wav"));
	std::string error;
	EXPECT_EQ(Length("/missing.wav", error), -1);
	EXPECT_FALSE(error.empty());
	EXPECT_EQ(error, file.GetError());
}

TEST_F(SoundFileTest, SmallFilesAreReadIntoMemoryOnRequest)
{
	// 8-bit mono at 8000 Hz: every data byte is an eighth of a millisecond.
	struct Case
	{
		int fileBytes;
		bool inMemory;
	} cases[] = {{51199, true}, {51200, false}};
	for (const Case &c : cases)
	{
		const int dataBytes = c.fileBytes - 44;
		const std::string name = "/size" + std::to_string(c.fileBytes) + ".wav";
		// No pad byte after the data: the file has exactly the size wanted.
		Write(name.substr(1), Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 8)) + "data" + U32(uint32_t(dataBytes)) +
		                           std::string(size_t(dataBytes), '\0')));
		bool inMemory = !c.inMemory;
		std::string error;
		EXPECT_EQ(Length(name, error, &inMemory), dataBytes / 8) << name;
		EXPECT_EQ(inMemory, c.inMemory) << name;
	}
}

TEST_F(SoundFileTest, AdpcmLengthIsComputedWideAndClamped)
{
	// 2 MB of 7-byte mono blocks, each claiming 32767 frames at 4000 Hz: about
	// 2.45 billion milliseconds, past the range of int.
	Write("claims.wav", Riff(Chunk("fmt ", FormatBody(2, 1, 4000, 4, 7, AdpcmExtra(32767))) +
	                         Chunk("data", std::string(2 * 1024 * 1024, '\0'))));
	// A plausible 2 MB file: 2048-byte stereo blocks of 2036 frames at 44100 Hz.
	Write("plain.wav", Riff(Chunk("fmt ", FormatBody(2, 2, 44100, 4, 2048, AdpcmExtra(2036))) +
	                        Chunk("data", std::string(1024 * 2048, '\0'))));
	std::string error;
	EXPECT_EQ(Length("/claims.wav", error), INT_MAX) << error;
	EXPECT_EQ(Length("/plain.wav", error), int(int64_t(1024) * 2036 * 1000 / 44100)) << error;
}
