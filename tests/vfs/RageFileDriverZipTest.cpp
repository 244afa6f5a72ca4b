#include <gtest/gtest.h>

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

	struct Case
	{
		const char *name;
		std::string bytes;
		std::string message;
	} cases[] = {
		{"empty", ZipImage().Build(), "no files found in central file header"},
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
