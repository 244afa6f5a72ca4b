#include "VfsFixture.h"

class MemoryFilesTest : public VfsTest
{
};

TEST_F(MemoryFilesTest, HandlesShareOneBuffer)
{
	ASSERT_TRUE(WriteVirtual("/@mem/f", "abc"));
	RageFile a, b;
	ASSERT_TRUE(a.Open("/@mem/f", ModeRead));
	ASSERT_TRUE(b.Open("/@MEM/F", ModeRead));
	std::string text;
	a.Read(text, 1);
	EXPECT_EQ(text, "a");
	b.Read(text, -1);
	EXPECT_EQ(text, "abc");

	ASSERT_TRUE(WriteVirtual("/@mem/f", "Z", ModeWrite | ModeInPlace));
	EXPECT_EQ(ReadVirtual("/@mem/f"), "Zbc");
	a.Seek(0);
	a.Read(text, -1);
	EXPECT_EQ(text, "Zbc"); // every write is seen at once

	EXPECT_EQ(FILEMAN->GetFileSizeInBytes("/@mem/f"), 0);
	EXPECT_EQ(a.GetFileSize(), 3);
}

TEST_F(MemoryFilesTest, RemovedFileStaysReadableToOpenHandles)
{
	ASSERT_TRUE(WriteVirtual("/@mem/dir/f", "abc"));
	EXPECT_TRUE(FILEMAN->IsADirectory("/@mem/dir"));
	RageFile reader;
	ASSERT_TRUE(reader.Open("/@mem/dir/f", ModeRead));
	EXPECT_TRUE(FILEMAN->Remove("/@mem/dir/f"));
	std::string text;
	reader.Read(text, -1);
	EXPECT_EQ(text, "abc");
	RageFile again;
	EXPECT_FALSE(again.Open("/@mem/dir/f", ModeRead));
	EXPECT_EQ(again.GetError(), strerror(ENOENT));
}

TEST_F(MemoryFilesTest, RewritingStartsAFreshFileAndPartialModesNeedOne)
{
	RageFile f;
	EXPECT_FALSE(f.Open("/@mem/none", ModeWrite | ModeInPlace));
	EXPECT_EQ(f.GetError(), strerror(ENOENT));

	ASSERT_TRUE(WriteVirtual("/@mem/f", "long text"));
	RageFile old;
	ASSERT_TRUE(old.Open("/@mem/f", ModeRead));
	ASSERT_TRUE(WriteVirtual("/@mem/f", "new"));
	EXPECT_EQ(ReadVirtual("/@mem/f"), "new");
	std::string text;
	old.Read(text, -1);
	EXPECT_EQ(text, "long text");
}

TEST_F(MemoryFilesTest, WritesWithExtraFlagsStartAFile)
{
	// The file manager adds ModeSyncOnClose to every write under /Save/.
	ASSERT_TRUE(FILEMAN->Mount("mem", "(save)", "/Save/"));
	EXPECT_TRUE(WriteVirtual("/Save/Preferences.ini", "[Options]\n"));
	EXPECT_EQ(ReadVirtual("/Save/Preferences.ini"), "[Options]\n");

	EXPECT_TRUE(WriteVirtual("/@mem/synced", "abc", ModeWrite | ModeSyncOnClose));
	EXPECT_EQ(ReadVirtual("/@mem/synced"), "abc");
	EXPECT_TRUE(WriteVirtual("/@mem/synced", "x", ModeWrite | ModeSyncOnClose));
	EXPECT_EQ(ReadVirtual("/@mem/synced"), "x");
}
