#include <gtest/gtest.h>

#include "FileReadHelpers.h"
#include "RageFileObjMem.h"

using namespace FileReadHelpers;

namespace
{
	void Load(RageFileObjMem &file, const std::string &bytes) { file.SetString(bytes); }
}

TEST(FileReadHelpersTest, IntegersAreLittleEndian)
{
	RageFileObjMem file;
	Load(file, std::string("\x34\x12\xFF\xFF\x78\x56\x34\x12\xFE\xFF\xFF\xFF\x9A", 13));
	std::string error;
	EXPECT_EQ(ReadU16LE(file, error), 4660);
	EXPECT_EQ(ReadS16LE(file, error), -1);
	EXPECT_EQ(ReadU32LE(file, error), 0x12345678u);
	EXPECT_EQ(ReadS32LE(file, error), -2);
	EXPECT_EQ(ReadU8(file, error), 0x9A);
	EXPECT_EQ(error, "");
}

TEST(FileReadHelpersTest, FirstShortReadStopsEveryLaterCall)
{
	RageFileObjMem file;
	Load(file, "abcdef");
	std::string error;
	EXPECT_EQ(ReadExactString(file, 4, error), "abcd");
	EXPECT_EQ(ReadU32LE(file, error), 0u); // only two bytes left
	EXPECT_EQ(error, "Unexpected end of file");

	// Nothing moves once the error is set.
	file.Seek(0);
	EXPECT_EQ(ReadU8(file, error), 0);
	EXPECT_EQ(ReadExactString(file, 1, error), "");
	SkipForward(file, 2, error);
	EXPECT_EQ(file.Tell(), 0);
	EXPECT_EQ(error, "Unexpected end of file");
}

TEST(FileReadHelpersTest, SeeksPastTheEndAreShort)
{
	RageFileObjMem file;
	Load(file, "abcdef");
	std::string error;
	SkipForward(file, 2, error);
	EXPECT_EQ(ReadU8(file, error), 'c');
	SeekExact(file, 6, error);
	EXPECT_EQ(error, "");
	SeekExact(file, 7, error);
	EXPECT_EQ(error, "Unexpected end of file");
}
