#include <gtest/gtest.h>

#include <memory>

#include "RageFileObjMem.h"
#include "RageFileDriverReadAhead.h"
#include "RageFileDriverSlice.h"

namespace
{
	// 0, 1, 2, ... 199 as bytes.
	std::string Counting()
	{
		std::string bytes;
		for (int i = 0; i < 200; ++i)
			bytes += char(i);
		return bytes;
	}

	std::string ReadN(RageFileBasic &file, int n)
	{
		std::string out;
		file.Read(out, n);
		return out;
	}
}

TEST(RageFileDriverSliceTest, RangeReadsAsItsOwnFile)
{
	RageFileObjMem source;
	source.SetString(Counting());
	RageFileDriverSlice slice(&source, 100, 10);
	EXPECT_EQ(slice.GetFileSize(), 10);

	char buf[20];
	EXPECT_EQ(slice.ReadBuffer(buf, 20), 10);
	EXPECT_EQ(buf[0], char(100));
	EXPECT_EQ(buf[9], char(109));
	EXPECT_EQ(slice.ReadBuffer(buf, 20), 0);

	EXPECT_EQ(slice.Seek(50), 10);
	EXPECT_EQ(slice.Seek(3), 3);
	EXPECT_EQ(ReadN(slice, 1), std::string(1, char(103)));
}

TEST(RageFileDriverSliceTest, SlicesSharingOneSourceTakeTurns)
{
	RageFileObjMem source;
	source.SetString(Counting());
	RageFileDriverSlice a(&source, 10, 5), b(&source, 50, 5);
	for (int i = 0; i < 5; ++i)
	{
		EXPECT_EQ(ReadN(a, 1), std::string(1, char(10 + i)));
		EXPECT_EQ(ReadN(b, 1), std::string(1, char(50 + i)));
	}
}

TEST(RageFileDriverSliceTest, CopyReadsOnIndependently)
{
	RageFileObjMem source;
	source.SetString(Counting());
	RageFileDriverSlice slice(&source, 20, 10);
	ReadN(slice, 2);
	std::unique_ptr<RageFileBasic> copy(slice.Copy());
	EXPECT_EQ(ReadN(*copy, 3), std::string("\x16\x17\x18"));
	EXPECT_EQ(ReadN(slice, 1), std::string(1, char(22)));
	EXPECT_EQ(copy->Tell(), 5);
}

TEST(RageFileDriverSliceTest, WritingFails)
{
	RageFileObjMem source;
	source.SetString(Counting());
	RageFileDriverSlice slice(&source, 0, 10);
	EXPECT_EQ(slice.Write("x", 1), -1);
	EXPECT_EQ(slice.GetError(), "Not implemented");
}

TEST(RageFileDriverReadAheadTest, ReadsLikeItsSourceWithoutADescriptor)
{
	RageFileObjMem source;
	source.SetString(Counting());
	RageFileDriverReadAhead ahead(&source, 16);
	EXPECT_EQ(ahead.GetFileSize(), 200);
	EXPECT_EQ(ReadN(ahead, 20), Counting().substr(0, 20)); // across the cached head
	EXPECT_EQ(ahead.Seek(5), 5);
	EXPECT_EQ(ReadN(ahead, 3), Counting().substr(5, 3));
	EXPECT_EQ(ahead.Seek(150), 150);
	EXPECT_EQ(ReadN(ahead, -1), Counting().substr(150));

	std::unique_ptr<RageFileBasic> copy(ahead.Copy());
	copy->Seek(2);
	EXPECT_EQ(ReadN(*copy, 30), Counting().substr(2, 30));
}

TEST(RageFileDriverReadAheadTest, StartsWhereTheSourceWas)
{
	RageFileObjMem source;
	source.SetString(Counting());
	source.Seek(50);
	RageFileDriverReadAhead ahead(&source, 16);
	EXPECT_EQ(ahead.Tell(), 50);
	EXPECT_EQ(ReadN(ahead, 2), Counting().substr(50, 2));
	EXPECT_EQ(ahead.Seek(0), 0);
	EXPECT_EQ(ReadN(ahead, 2), Counting().substr(0, 2));
}

TEST(RageFileDriverSliceTest, RangeBeyondItsSourceFailsLikeAReadError)
{
	RageFileObjMem source;
	source.SetString(Counting());
	struct Case
	{
		const char *name;
		int offset, length;
	} cases[] = {
		{"starts past the end", 500, 10},
		{"offset plus position past 2 GiB", 0x7FFFFFF0, 100},
	};
	for (const Case &c : cases)
	{
		RageFileDriverSlice slice(&source, c.offset, c.length);
		EXPECT_EQ(slice.Seek(50), -1) << c.name;
		EXPECT_EQ(slice.GetError(), "Unexpected end of file") << c.name;
		char buf[4];
		EXPECT_EQ(slice.ReadBuffer(buf, 4), -1) << c.name;
	}

	// A range that runs past the source's end reads what there is.
	RageFileDriverSlice tail(&source, 195, 10);
	EXPECT_EQ(ReadN(tail, 10), "\xC3\xC4\xC5\xC6\xC7");
}
