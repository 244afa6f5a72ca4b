#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <zlib.h>

#include "RageFileObjMem.h"
#include "RageFileObjGzip.h"
#include "RageFileObjInflate.h"
#include "RageUtil.h"
#include "CommandOutput.h"
#include "RageFile.h"
#include "VfsFixture.h"
#include "TestSupport.h"

namespace
{
	// A gzip image with chosen header bytes around a deflate stream of `body`.
	std::string RawDeflate(const std::string &body)
	{
		z_stream z{};
		deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
		std::string out(body.size() + 1024, '\0');
		z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
		z.avail_in = uInt(body.size());
		z.next_out = reinterpret_cast<Bytef *>(out.data());
		z.avail_out = uInt(out.size());
		deflate(&z, Z_FINISH);
		out.resize(out.size() - z.avail_out);
		deflateEnd(&z);
		return out;
	}

	std::string LE32(uint32_t v)
	{
		std::string s;
		for (int i = 0; i < 4; ++i)
			s += char(v >> (8 * i));
		return s;
	}

	std::string Trailer(const std::string &body) { return LE32(StringCrc32(body)) + LE32(uint32_t(body.size())); }

	std::string Header(int method, int flags) { return std::string("\x1F\x8B", 2) + char(method) + char(flags) + std::string(6, '\0'); }

	// Opens an image; the error text on failure.
	std::string Open(const std::string &image, std::string *body = nullptr)
	{
		auto *mem = new RageFileObjMem;
		mem->SetString(image);
		std::string error;
		std::unique_ptr<RageFileBasic> file(OpenGzipFile(mem, error));
		if (file == nullptr)
			return error;
		std::string out;
		if (file->Read(out, -1) == -1)
			return file->GetError();
		if (body != nullptr)
			*body = out;
		return "ok";
	}
}

TEST(RageFileObjGzipTest, EmptyBodyIsTheShortestImage)
{
	std::string image;
	CompressGzipString("", image);
	EXPECT_EQ(image, std::string("\x1F\x8B\x08\0\0\0\0\0\0\xFF\x03\0", 12) + std::string(8, '\0'));
	std::string body = "x", error;
	EXPECT_TRUE(DecompressGzipString(image, body, error));
	EXPECT_EQ(body, "");
}

TEST(RageFileObjGzipTest, RoundTripKeepsBytesAndCrc)
{
	std::string input;
	for (int i = 0; i < 100000; ++i)
		input += char(i * 7 % 251);
	std::string image, back, error;
	CompressGzipString(input, image);
	ASSERT_TRUE(DecompressGzipString(image, back, error)) << error;
	EXPECT_EQ(back, input);

	auto *mem = new RageFileObjMem;
	mem->SetString(image);
	uint32_t expected = 0, actual = 0;
	std::unique_ptr<RageFileBasic> file(OpenGzipFile(mem, error, &expected));
	ASSERT_NE(file, nullptr);
	file->Read(back, -1);
	ASSERT_TRUE(file->GetCRC32(&actual));
	EXPECT_EQ(actual, expected);
	EXPECT_EQ(expected, StringCrc32(input));
}

TEST(RageFileObjGzipTest, SystemGzipReadsOursAndWeReadItsOutput)
{
	if (!TestSupport::HaveCommand("gzip"))
		GTEST_SKIP() << "gzip is not installed";
	TestSupport::TempDir dir;
	std::string image;
	CompressGzipString("hello", image);
	TestSupport::WriteOsFile(dir / "ours.gz", image);
	EXPECT_EQ(TestSupport::CommandOutput("gzip -dc '" + (dir / "ours.gz") + "'"), "hello");

	TestSupport::WriteOsFile(dir / "theirs.txt", "made by gzip\n");
	// -n leaves the name out; the default stores it (FNAME).
	ASSERT_EQ(std::system(("gzip -k '" + (dir / "theirs.txt") + "'").c_str()), 0);
	std::string body;
	EXPECT_EQ(Open(TestSupport::ReadOsFile(dir / "theirs.txt.gz"), &body), "ok");
	EXPECT_EQ(body, "made by gzip\n");
}

TEST(RageFileObjGzipTest, HeaderAndStreamErrors)
{
	const std::string body = "some text, some text, some text";
	const std::string data = RawDeflate(body);
	std::string cut = data.substr(0, data.size() / 2);
	std::string corrupt = data;
	corrupt[0] = char(0xFF); // reserved block type
	const std::string good = Header(8, 0) + data + Trailer(body);

	struct Case
	{
		const char *name;
		std::string image;
		std::string result;
	} cases[] = {
		{"bad magic", "PK" + good.substr(2), "Not a gzipped file"},
		{"one byte", "\x1F", "Unexpected end of file"},
		{"method 7", Header(7, 0) + data + Trailer(body), "Unsupported compression: 7"},
		{"reserved flag", Header(8, 0x20) + data + Trailer(body), "Unsupported flags: 20"},
		{"name and comment", Header(8, 8 | 16) + std::string("n\0c\0", 4) + data + Trailer(body), "ok"},
		{"cut stream", Header(8, 0) + cut + Trailer(body), "file truncated"},
		{"corrupt stream", Header(8, 0) + corrupt + Trailer(body), "Data error"},
		{"negative size", Header(8, 0) + data + LE32(StringCrc32(body)) + LE32(0xFFFFFFFF),
		 "file truncated or corrupt"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(Open(c.image), c.result) << c.name;
}

TEST(RageFileObjGzipTest, LongExtraFieldWithHeaderCrc)
{
	const std::string body = "profile";
	const std::string data = RawDeflate(body);
	std::string header = Header(8, 4 | 2);
	header += std::string("\x40\x9C", 2); // 40000
	header += std::string(40000, 'e');
	const uint16_t crc = uint16_t(StringCrc32(header) & 0xFFFF);
	const std::string good = header + char(crc & 0xFF) + char(crc >> 8) + data + Trailer(body);
	std::string out;
	EXPECT_EQ(Open(good, &out), "ok");
	EXPECT_EQ(out, body);

	const std::string wrong = header + char(~crc & 0xFF) + char(crc >> 8) + data + Trailer(body);
	EXPECT_EQ(Open(wrong), "Header CRC error");
}

TEST(RageFileObjGzipTest, ClaimedSizeIsBoundedByTheLargestExpansion)
{
	const std::string data(100, '\x03'); // only the length matters for the check
	const std::string crc = LE32(0);
	auto open = [&](uint32_t size) {
		auto *mem = new RageFileObjMem;
		mem->SetString(Header(8, 0) + data + crc + LE32(size));
		std::string error;
		std::unique_ptr<RageFileBasic> file(OpenGzipFile(mem, error));
		return error;
	};
	EXPECT_EQ(open(101 * 1032), "");
	EXPECT_EQ(open(101 * 1032 + 1), "file truncated or corrupt");
}

TEST(RageFileObjGzipTest, AlteredTrailerCrcIsReported)
{
	std::string image, out, error;
	CompressGzipString("hello", image);
	image[image.size() - 8] ^= 1;
	EXPECT_FALSE(DecompressGzipString(image, out, error));
	EXPECT_EQ(error, "CRC error");
}

TEST(RageFileObjInflateTest, SeeksBackwardAndPastTheEnd)
{
	std::string body;
	for (int i = 0; i < 20000; ++i)
		body += char('a' + i % 26);
	RageFileObjMem source;
	source.SetString(RawDeflate(body));
	RageFileObjInflate inflater(&source, int(body.size()));

	std::string out;
	inflater.Read(out, 15000);
	EXPECT_EQ(out, body.substr(0, 15000));
	EXPECT_EQ(inflater.Seek(100), 100);
	inflater.Read(out, 50);
	EXPECT_EQ(out, body.substr(100, 50));
	EXPECT_EQ(inflater.Seek(30000), 20000);
	EXPECT_EQ(inflater.Read(out, 10), 0);

	std::unique_ptr<RageFileBasic> copy;
	inflater.Seek(5);
	copy.reset(inflater.Copy());
	copy->Read(out, 5);
	EXPECT_EQ(out, body.substr(5, 5));
}

class GzipProfileTest : public VfsTest
{
};

TEST_F(GzipProfileTest, FileWrittenThroughAHandleReadsBackWithItsCrc)
{
	TestSupport::TempDir dir;
	ASSERT_TRUE(FILEMAN->Mount("dir", dir.Path(), "/Save/"));
	const std::string stats = "<Stats>" + std::string(20000, 's') + "</Stats>";
	{
		RageFile out;
		ASSERT_TRUE(out.Open("/Save/Stats.xml.gz", ModeWrite));
		RageFileObjGzip gzip(&out);
		ASSERT_EQ(gzip.BeginStream(), 0);
		ASSERT_EQ(gzip.WriteString(stats), int(stats.size()));
		ASSERT_EQ(gzip.EndStream(), 0);
		ASSERT_TRUE(out.Close());
	}

	auto *in = new RageFile;
	ASSERT_TRUE(in->Open("/Save/Stats.xml.gz", ModeRead));
	std::string error, back;
	uint32_t expected = 0, actual = 0;
	std::unique_ptr<RageFileBasic> file(OpenGzipFile(in, error, &expected));
	ASSERT_NE(file, nullptr) << error;
	file->Read(back, -1);
	ASSERT_TRUE(file->GetCRC32(&actual));
	EXPECT_EQ(actual, expected);
	EXPECT_EQ(back, stats);
}
