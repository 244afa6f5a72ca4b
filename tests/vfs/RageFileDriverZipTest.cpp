#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "RageFileObjMem.h"
#include "RageFileDriverZip.h"
#include "RageUtil.h"
#include "RecentLogLines.h"
#include "VfsFixture.h"
#include "ZipImage.h"

class ZipMountTest : public VfsTest
{
protected:
	void SetUp() override
	{
		TestSupport::EnsureLog();
		VfsTest::SetUp();
		ASSERT_TRUE(FILEMAN->Mount("dir", m_Dir.Path(), "/data/"));
	}

	// Mounts the bytes as /data/a.zip at /z/.
	void MountImage(const std::string &bytes)
	{
		TestSupport::WriteOsFile(m_Dir / "a.zip", bytes);
		FILEMAN->FlushDirCache("/data/");
		ASSERT_TRUE(FILEMAN->Mount("zip", "/data/a.zip", "/z/"));
	}

	static bool Logged(const TestSupport::RecentLogLines &log, const std::string &text)
	{
		return log.Count(text) > 0;
	}

	TestSupport::TempDir m_Dir;
};

TEST_F(ZipMountTest, MembersListAndReadStoredAndDeflated)
{
	ZipImage zip;
	zip.members = {{"music/a.ogg", "stored bytes"}, {"readme.txt", std::string(5000, 'r'), 8}};
	MountImage(zip.Build());

	EXPECT_EQ(List("/z/*"), (std::vector<std::string>{"music", "readme.txt"}));
	EXPECT_EQ(List("/z/music/*"), (std::vector<std::string>{"a.ogg"}));
	EXPECT_TRUE(FILEMAN->IsADirectory("/z/music"));
	EXPECT_EQ(ReadVirtual("/z/music/a.ogg"), "stored bytes");
	EXPECT_EQ(ReadVirtual("/z/readme.txt"), std::string(5000, 'r'));
	EXPECT_EQ(FILEMAN->GetFileSizeInBytes("/z/readme.txt"), 5000);
	EXPECT_EQ(uint32_t(FILEMAN->GetFileHash("/z/readme.txt")),
		  uint32_t(5000) + uint32_t(StringCrc32(std::string(5000, 'r'))));
	EXPECT_FALSE(FILEMAN->Move("/z/readme.txt", "/z/b.txt"));
	EXPECT_FALSE(FILEMAN->Remove("/z/readme.txt"));
}

TEST_F(ZipMountTest, BrokenArchivesMountEmptyWithTheirMessage)
{
	ZipImage folderOnly;
	folderOnly.members = {{"dir/", "", 0, 0, 0x10}};
	ZipImage fakeInComment;
	fakeInComment.members = {{"a.txt", "a"}};
	fakeInComment.comment = "PK\5\6" + std::string(18, '\0'); // the record nearest the end wins

	ZipImage plain;
	plain.members = {{"a.txt", "a"}};
	std::string directoryPastTheEnd = plain.Build();
	// The end record's central directory offset (its last field before the
	// comment length), read as a negative int before.
	directoryPastTheEnd.replace(directoryPastTheEnd.size() - 6, 4, "\x2A\x00\x00\xFE", 4);

	struct Case
	{
		const char *name;
		std::string bytes;
		std::string message;
	} cases[] = {
		{"empty", ZipImage().Build(), "no files found in central file header"},
		{"directory past the end", directoryPastTheEnd, "the central directory lies past the end of the archive"},
		{"folder only", folderOnly.Build(), "no files found in central file header"},
		{"not a zip", std::string(50000, 'x'), "couldn't find end of central directory record"},
		{"signature in comment", fakeInComment.Build(), "no files found in central file header"},
	};
	for (const Case &c : cases)
	{
		TestSupport::RecentLogLines log;
		MountImage(c.bytes);
		EXPECT_TRUE(List("/z/*").empty()) << c.name;
		EXPECT_TRUE(Logged(log, c.message)) << c.name;
		FILEMAN->Unmount("", "", "/z/");
	}
}

TEST_F(ZipMountTest, SkipsEncryptedAndUnsupportedMembers)
{
	ZipImage zip;
	zip.members = {{"secret.txt", "xx", 0, 1}, {"plain.txt", "deflated text", 8}, {"odd.bin", "zz", 12}};
	TestSupport::RecentLogLines log;
	MountImage(zip.Build());
	EXPECT_EQ(List("/z/*"), (std::vector<std::string>{"plain.txt"}));
	EXPECT_EQ(ReadVirtual("/z/plain.txt"), "deflated text");
	EXPECT_TRUE(Logged(log, "Skipped encrypted \"secret.txt\" in \"/data/a.zip\""));
	EXPECT_TRUE(Logged(log, "File \"odd.bin\" in \"/data/a.zip\" uses unsupported compression method 12"));
}

TEST_F(ZipMountTest, MembersBeyondTwoGigabytesAreSkipped)
{
	ZipImage zip;
	zip.members = {{"big.bin", "xx"}, {"ok.txt", "ok"}};
	std::string bytes = zip.Build();
	// The first central entry's uncompressed size field (entry start + 24).
	const size_t central = bytes.find(std::string("PK\1\2", 4));
	bytes.replace(central + 24, 4, ZipImage::U32(0x80000000u));
	TestSupport::RecentLogLines log;
	MountImage(bytes);
	EXPECT_EQ(List("/z/*"), (std::vector<std::string>{"ok.txt"}));
	EXPECT_TRUE(Logged(log, "File \"big.bin\" in \"/data/a.zip\" is too large"));
}

TEST_F(ZipMountTest, DataFollowsTheLocalExtraField)
{
	ZipImage zip;
	ZipMember m{"a.txt", "payload"};
	m.localExtra = std::string(37, 'L');
	m.centralExtra = std::string(4, 'C');
	zip.members = {m};
	MountImage(zip.Build());
	EXPECT_EQ(ReadVirtual("/z/a.txt"), "payload");
}

TEST_F(ZipMountTest, ReadsFortyThousandMembers)
{
	ZipImage zip;
	for (int i = 0; i < 40000; ++i)
		zip.members.push_back({FormatString("f/%05d", i), "x"});
	MountImage(zip.Build());
	EXPECT_EQ(List("/z/f/*").size(), 40000u);
	EXPECT_EQ(ReadVirtual("/z/f/39999"), "x");
}

TEST(RageFileDriverZipTest, OpenRefusesWritingAndMissingMembers)
{
	ZipImage zip;
	zip.members = {{"a.txt", "a"}};
	auto *file = new RageFileObjMem;
	file->SetString(zip.Build());
	std::unique_ptr<RageFileBasic> owner(file);

	RageFileDriverZip driver;
	ASSERT_TRUE(driver.OpenArchiveFile(file));
	int error = 0;
	EXPECT_EQ(driver.Open("/a.txt", ModeWrite, error), nullptr);
	EXPECT_EQ(error, -1);
	EXPECT_EQ(driver.Open("/b.txt", ModeRead, error), nullptr);
	EXPECT_EQ(error, 2);
	std::unique_ptr<RageFileBasic> member(driver.Open("/A.TXT", ModeRead, error));
	ASSERT_NE(member, nullptr);
	std::string text;
	member->Read(text, -1);
	EXPECT_EQ(text, "a");
	ASSERT_NE(driver.GetEntry("/a.txt"), nullptr);
	EXPECT_EQ(driver.GetEntry("/a.txt")->m_iCompressionMethod, 0);
}

TEST_F(ZipMountTest, MembersWhoseDataLiesPastTheEndAreSkipped)
{
	// Each case breaks the first of two members; the second must survive.
	struct Case
	{
		const char *name;
		bool central;      // the field is in the central entry, else in the local header
		size_t field;      // its offset in that record
		std::string value; // the bytes written there
	} cases[] = {
		{"local header offset", true, 42, ZipImage::U32(0x7FFFFF00u)},
		{"compressed size", true, 20, ZipImage::U32(0x7FFFFFF0u)},
		{"local extra field length", false, 28, ZipImage::U16(0xFFFFu)},
	};
	for (const Case &c : cases)
	{
		ZipImage zip;
		zip.members = {{"bad.txt", "bad bytes"}, {"ok.txt", "ok"}};
		std::string bytes = zip.Build();
		const size_t record = c.central ? bytes.find(std::string("PK\1\2", 4)) : 0;
		bytes.replace(record + c.field, c.value.size(), c.value);
		TestSupport::RecentLogLines log;
		MountImage(bytes);
		EXPECT_EQ(List("/z/*"), (std::vector<std::string>{"ok.txt"})) << c.name;
		EXPECT_EQ(ReadVirtual("/z/ok.txt"), "ok") << c.name;
		EXPECT_TRUE(Logged(log, "File \"bad.txt\" in \"/data/a.zip\" lies past the end of the archive")) << c.name;
		FILEMAN->Unmount("", "", "/z/");
	}
}

TEST_F(ZipMountTest, ReproducerWithDataPastTheEndMountsEmpty)
{
	TestSupport::RecentLogLines log;
	MountImage(TestSupport::ReadOsFile(TestSupport::FixturePath("repro/zip_data_offset_past_end.zip")));
	EXPECT_TRUE(List("/z/*").empty());
	EXPECT_FALSE(FILEMAN->IsAFile("/z/a"));
	EXPECT_EQ(ReadVirtual("/z/a"), "<" + std::string(strerror(ENOENT)) + ">");
	EXPECT_TRUE(Logged(log, "File \"a\" in \"/data/a.zip\" lies past the end of the archive"));
}

TEST_F(ZipMountTest, ArchiveInsideAnArchiveChecksItsMembersToo)
{
	// A package holding Packages/sub/inner.zip, whose only member's data lies
	// past inner.zip's end. Mounted as the start-up package search does: the
	// outer archive at the root, then the archive it brings along.
	TestSupport::WriteOsFile(m_Dir / "outer.zip",
				 TestSupport::ReadOsFile(TestSupport::FixturePath("repro/zip_nested_package_outer.zip")));
	FILEMAN->FlushDirCache("/data/");
	ASSERT_TRUE(FILEMAN->Mount("zip", "/data/outer.zip", "/"));
	ASSERT_TRUE(FILEMAN->IsAFile("/Packages/sub/inner.zip"));

	TestSupport::RecentLogLines log;
	ASSERT_TRUE(FILEMAN->Mount("zip", "/Packages/sub/inner.zip", "/"));
	EXPECT_FALSE(FILEMAN->IsADirectory("/Packages/sub/deeper"));
	EXPECT_TRUE(Logged(log, "File \"Packages/sub/deeper/innermost.zip\" in \"/Packages/sub/inner.zip\" lies past the "
				"end of the archive"));
}

TEST_F(ZipMountTest, ArchiveInsideAnArchiveWithItsDirectoryPastTheEndMountsEmpty)
{
	// Found by fuzzing: inner.zip, stored in the outer archive, names a central
	// directory offset far past its end; seeking there through the member's
	// slice failed an assertion.
	TestSupport::WriteOsFile(m_Dir / "outer.zip", TestSupport::ReadOsFile(TestSupport::FixturePath(
							      "repro/zip_nested_directory_offset_past_end.zip")));
	FILEMAN->FlushDirCache("/data/");
	ASSERT_TRUE(FILEMAN->Mount("zip", "/data/outer.zip", "/o/"));
	ASSERT_TRUE(FILEMAN->IsAFile("/o/inner.zip"));

	TestSupport::RecentLogLines log;
	ASSERT_TRUE(FILEMAN->Mount("zip", "/o/inner.zip", "/i/"));
	EXPECT_TRUE(List("/i/*").empty());
	EXPECT_TRUE(Logged(log, "/o/inner.zip: the central directory lies past the end of the archive"));
}
