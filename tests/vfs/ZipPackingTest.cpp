#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "CommandOutput.h"
#include "RecentLogLines.h"
#include "VfsFixture.h"
#include "ZipImage.h"

class ZipPackingTest : public VfsTest
{
protected:
	void SetUp() override
	{
		TestSupport::EnsureLog();
		VfsTest::SetUp();
		ASSERT_TRUE(FILEMAN->Mount("dir", m_Dir.Path(), "/"));
		FILEMAN->ProtectPath("Save/Preferences.ini");
	}

	void Put(const std::string &path, const std::string &text)
	{
		TestSupport::WriteOsFile(m_Dir / path, text);
		FILEMAN->FlushDirCache();
	}

	TestSupport::TempDir m_Dir;
};

TEST_F(ZipPackingTest, PacksInSortedOrderAndReproducibly)
{
	Put("src/b.txt", "bbb");
	Put("src/a.txt", "aaa");
	Put("src/sub/c.txt", std::string(3000, 'c'));
	ASSERT_TRUE(FILEMAN->Zip("/src", "/out1.zip", {}));
	// Entry times are fixed DOS times: another time zone gives the same bytes.
	const char *oldTz = std::getenv("TZ");
	const std::string savedTz = oldTz != nullptr ? oldTz : "";
	setenv("TZ", "Pacific/Kiritimati", 1);
	tzset();
	const bool packed = FILEMAN->Zip("/src/", "/out2.zip", {});
	if (oldTz != nullptr)
		setenv("TZ", savedTz.c_str(), 1);
	else
		unsetenv("TZ");
	tzset();
	ASSERT_TRUE(packed);
	const std::string first = TestSupport::ReadOsFile(m_Dir / "out1.zip");
	EXPECT_FALSE(first.empty());
	EXPECT_EQ(first, TestSupport::ReadOsFile(m_Dir / "out2.zip"));

	if (!TestSupport::HaveCommand("unzip"))
		GTEST_SKIP() << "unzip is not installed";
	EXPECT_EQ(TestSupport::CommandOutput("unzip -Z1 '" + (m_Dir / "out1.zip") + "'"), "a.txt\nb.txt\nsub/c.txt\n");
	EXPECT_EQ(TestSupport::CommandOutput("unzip -p '" + (m_Dir / "out1.zip") + "' sub/c.txt"),
		  std::string(3000, 'c'));
	EXPECT_EQ(std::system(("unzip -tqq '" + (m_Dir / "out1.zip") + "'").c_str()), 0);
}

TEST_F(ZipPackingTest, ExcludedNamesAreSkippedAtAnyDepth)
{
	Put("src/a.txt", "a");
	Put("src/Cache/x.txt", "x");
	Put("src/sub/cache/y.txt", "y");
	Put("src/sub/z.txt", "z");
	ASSERT_TRUE(FILEMAN->Zip("/src", "/out.zip", {"cache"}));
	ASSERT_TRUE(FILEMAN->Mount("zip", "/out.zip", "/z/"));
	std::vector<std::string> all;
	GetDirListingRecursive("/z/", "*", all);
	std::sort(all.begin(), all.end());
	EXPECT_EQ(all, (std::vector<std::string>{"/z/a.txt", "/z/sub/z.txt"}));
}

TEST_F(ZipPackingTest, EmptyFolderPacksAsAValidEmptyArchive)
{
	ASSERT_TRUE(FILEMAN->Zip("/nothing/", "/empty.zip", {}));
	EXPECT_EQ(TestSupport::ReadOsFile(m_Dir / "empty.zip"), "PK\5\6" + std::string(18, '\0'));
}

TEST_F(ZipPackingTest, UnzipStripsFoldersAndRefusesEscapes)
{
	ZipImage zip;
	zip.members = {{"pack/", "", 0, 0, 0x10}, {"pack/a.txt", "A", 8}, {"pack/sub/b.txt", "B"},
		       {"pack/empty/", "", 0, 0, 0x10}, {"pack/../x.txt", "X"}, {"pack/a/../../y.txt", "Y"},
		       {"pack/a/..b.txt", "dots"}, {"pack/Save/PREFERENCES.ini", "P"}};
	Put("in.zip", zip.Build());

	TestSupport::RecentLogLines log;
	EXPECT_TRUE(FILEMAN->Unzip("/in.zip", "/Songs", 1));
	EXPECT_EQ(ReadVirtual("/Songs/a.txt"), "A");
	EXPECT_EQ(ReadVirtual("/Songs/sub/b.txt"), "B");
	EXPECT_TRUE(FILEMAN->IsADirectory("/Songs/empty"));
	EXPECT_EQ(ReadVirtual("/Songs/a/..b.txt"), "dots");
	EXPECT_FALSE(FILEMAN->DoesFileExist("/x.txt"));
	EXPECT_FALSE(FILEMAN->DoesFileExist("/y.txt"));
	EXPECT_EQ(log.Count("Not unzipping \"../x.txt\" from /in.zip: it leaves the target folder"), 1);
	EXPECT_EQ(log.Count("Not unzipping \"a/../../y.txt\" from /in.zip: it leaves the target folder"), 1);

	// Below the target "/", the protected file is refused in any case.
	EXPECT_TRUE(FILEMAN->Unzip("/in.zip", "", 1));
	EXPECT_FALSE(FILEMAN->DoesFileExist("/Save/Preferences.ini"));
	EXPECT_EQ(log.Count("Overwriting /Save/PREFERENCES.ini is not allowed"), 1);
}

TEST_F(ZipPackingTest, FailedEntryKeepsTheOldFile)
{
	ZipImage zip;
	zip.members = {{"a.txt", "new text that is long enough", 8}};
	std::string bytes = zip.Build();
	// Corrupt the deflate data (just after the 30-byte local header and the name).
	bytes[30 + 5] = char(0xFF);
	bytes[30 + 6] = char(0xFF);
	Put("bad.zip", bytes);
	Put("dest/a.txt", "old");

	TestSupport::RecentLogLines log;
	EXPECT_FALSE(FILEMAN->Unzip("/bad.zip", "/dest/", 0));
	EXPECT_EQ(ReadVirtual("/dest/a.txt"), "old");
	EXPECT_EQ(log.Count("Could not write to /dest/a.txt: "), 1);
	std::vector<std::string> leftovers;
	FILEMAN->GetDirListing("/dest/*", leftovers, false, false);
	EXPECT_EQ(leftovers, (std::vector<std::string>{"a.txt"}));
}

TEST_F(ZipPackingTest, UnreadableArchiveIsReported)
{
	TestSupport::RecentLogLines log;
	EXPECT_FALSE(FILEMAN->Unzip("/missing.zip", "/dest/", 0));
	Put("junk.zip", "not a zip at all");
	EXPECT_FALSE(FILEMAN->Unzip("/junk.zip", "/dest/", 0));
	EXPECT_EQ(log.Count("Could not unzip /missing.zip: "), 1);
	EXPECT_EQ(log.Count("Could not unzip /junk.zip: Not a zip archive"), 1);
}
