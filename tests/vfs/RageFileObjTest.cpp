#include <gtest/gtest.h>

#include "RageFileDriverMem.h"

namespace
{
	using Lines = std::vector<std::string>;

	// Every GetLine result until the end: lines, then the final 0 as "<0>".
	Lines ReadLines(const std::string &bytes)
	{
		RageFileObjMem f;
		f.SetString(bytes);
		Lines out;
		std::string line;
		for (int i = 0; i < 10; ++i)
		{
			const int got = f.GetLine(line);
			if (got != 1)
			{
				out.push_back(got == 0 ? "<0>" : "<-1>");
				EXPECT_TRUE(f.AtEOF());
				break;
			}
			EXPECT_FALSE(f.AtEOF());
			out.push_back(line);
		}
		return out;
	}

	// A memory file with a write buffer, counting the raw writes.
	class BufferedMem : public RageFileObjMem
	{
	public:
		explicit BufferedMem(int size) { AllocateWriteBuffer(size); }
		int rawWrites = 0;

	protected:
		int WriteInternal(const void *buffer, size_t bytes) override
		{
			++rawWrites;
			return RageFileObjMem::WriteInternal(buffer, bytes);
		}
	};
}

TEST(RageFileObj, GetLineSplitsAtLineFeeds)
{
	const std::string longLine(RageFileObj::BSIZE - 1, 'a');
	const std::pair<std::string, Lines> cases[] = {
		{"a\r\nb\nc", {"a", "b", "c", "<0>"}},
		{"\r", {"<0>"}},
		{"x\r", {"x", "<0>"}},
		{"a\rb\n", {"a\rb", "<0>"}},
		{"\n", {"", "<0>"}},
		{"", {"<0>"}},
		// The carriage return ends one refill, its line feed begins the next.
		{longLine + "\r\nb", {longLine, "b", "<0>"}},
		{std::string(RageFileObj::BSIZE * 2 + 5, 'z'), {std::string(RageFileObj::BSIZE * 2 + 5, 'z'), "<0>"}},
	};
	for (const auto &[bytes, lines] : cases)
		EXPECT_EQ(ReadLines(bytes), lines) << bytes.size() << " bytes";
}

TEST(RageFileObj, ReadsWholeElementsAndRewindsPartialOnes)
{
	RageFileObjMem f;
	f.SetString("0123456789");
	char buffer[12];
	EXPECT_EQ(f.Read(buffer, 4, 3), 2);
	EXPECT_EQ(f.Tell(), 8);

	std::string text = "previous";
	f.Seek(0);
	EXPECT_EQ(f.Read(text, 3), 3);
	EXPECT_EQ(text, "012");
	EXPECT_EQ(f.Read(text, -1), 7);
	EXPECT_EQ(text, "3456789");
	EXPECT_EQ(f.Read(text, -1), 0);
	EXPECT_TRUE(text.empty());
}

TEST(RageFileObj, CrcTrackingStopsOnlyWhenSeekingElsewhere)
{
	RageFileObjMem f;
	f.SetString("123456789");
	f.SetCRC32Tracking(true);
	std::string text;
	f.Read(text, 9);
	EXPECT_EQ(f.Seek(9), 9);
	uint32_t crc = 0;
	ASSERT_TRUE(f.GetCRC32(&crc));
	EXPECT_EQ(crc, 0xCBF43926u);
	f.Seek(0);
	EXPECT_FALSE(f.GetCRC32(&crc));
}

TEST(RageFileObj, WriteBufferDrainsOnlyWhenItMust)
{
	BufferedMem f(4);
	EXPECT_EQ(f.WriteString("abcd"), 4);
	EXPECT_EQ(f.rawWrites, 0); // exactly full stays buffered
	EXPECT_EQ(f.WriteString("e"), 1);
	EXPECT_EQ(f.rawWrites, 1);
	EXPECT_EQ(f.GetString(), "abcd");
	EXPECT_EQ(f.Flush(), 0);
	EXPECT_EQ(f.GetString(), "abcde");
	EXPECT_EQ(f.WriteString("too long for it"), 15); // larger than the buffer goes straight through
	EXPECT_EQ(f.GetString(), "abcdetoo long for it");
}

TEST(RageFileObj, SeekThenWriteDrainsOldBytesAtTheirPosition)
{
	BufferedMem f(8);
	f.SetString("0123456789");
	f.WriteString("abc");
	f.Seek(5);
	f.WriteString("XY");
	EXPECT_EQ(f.GetString(), "abc3456789");
	EXPECT_EQ(f.Tell(), 7);
	f.Flush();
	EXPECT_EQ(f.GetString(), "abc34XY789");
}

TEST(RageFileObj, PutLineEndsWithCarriageReturnAndLineFeed)
{
	RageFileObjMem f;
	EXPECT_EQ(f.PutLine("one"), 2);
	f.PutLine("");
	EXPECT_EQ(f.GetString(), "one\r\n\r\n");
}

TEST(RageFileObjMem, SeeksAreClampedAndCopiesShareTheBytes)
{
	RageFileObjMem f;
	f.SetString("abc");
	EXPECT_EQ(f.Seek(-5), 0);
	EXPECT_EQ(f.Seek(50), 3);
	f.Seek(1);
	std::unique_ptr<RageFileBasic> copy(f.Copy());
	std::string text;
	copy->Read(text, -1);
	EXPECT_EQ(text, "bc");
	EXPECT_EQ(f.Tell(), 1);
}
