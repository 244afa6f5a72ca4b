#include <filesystem>

#include "VfsFixture.h"

using TestSupport::ReadOsFile;
using TestSupport::TempDir;
using TestSupport::WriteOsFile;
namespace fs = std::filesystem;

class RageFileTest : public VfsTest
{
protected:
	void SetUp() override
	{
		VfsTest::SetUp();
		ASSERT_TRUE(FILEMAN->Mount("dir", dir.Path(), "/d/"));
	}
	TempDir dir;
};

TEST_F(RageFileTest, BadModesAreRefusedAfterClosingThePreviousFile)
{
	const std::pair<int, std::string> cases[] = {
		{ModeRead | ModeWrite, "Reading and writing are mutually exclusive"},
		{0, "Neither reading nor writing specified"},
		{ModeInPlace, "Neither reading nor writing specified"},
	};
	int n = 0;
	for (const auto &[mode, error] : cases)
	{
		const std::string name = "/d/f" + std::to_string(n++);
		RageFile f;
		ASSERT_TRUE(f.Open(name, ModeWrite));
		f.WriteString("kept");
		EXPECT_FALSE(f.Open(name, mode));
		EXPECT_EQ(f.GetError(), error);
		EXPECT_FALSE(f.IsOpen());
		EXPECT_EQ(ReadVirtual(name), "kept"); // committed by the close
	}
}

TEST_F(RageFileTest, PathKeepsSlashesAndMissingFileGivesSystemText)
{
	RageFile f;
	EXPECT_FALSE(f.Open("\\d\\none", ModeRead));
	EXPECT_EQ(f.GetPath(), "/d/none");
	EXPECT_EQ(f.GetError(), strerror(ENOENT));
	f.ClearError();
	EXPECT_EQ(f.GetError(), "");
	EXPECT_EQ(f.GetShownPath(), "");
	EXPECT_TRUE(f.Close());
	EXPECT_EQ(f.Flush(), -1);
	EXPECT_EQ(f.GetError(), "Not open");
}

TEST_F(RageFileTest, DestructionCommitsAndDiscardLeavesOldFile)
{
	WriteOsFile(dir / "x", "old");
	{
		RageFile f;
		ASSERT_TRUE(f.Open("/d/x", ModeWrite));
		f.WriteString("discarded");
		f.Discard();
	}
	EXPECT_EQ(ReadOsFile(dir / "x"), "old");
	{
		RageFile f;
		ASSERT_TRUE(f.Open("/d/x", ModeWrite));
		f.WriteString("new");
	}
	EXPECT_EQ(ReadOsFile(dir / "x"), "new");
	EXPECT_EQ(fs::directory_iterator(dir.Path())->path().filename(), "x");
}

TEST_F(RageFileTest, CopiedHandleReadsIndependently)
{
	WriteOsFile(dir / "f", "abcdef");
	RageFile f;
	ASSERT_TRUE(f.Open("/d/f", ModeRead));
	std::string text;
	f.Read(text, 2);
	RageFile copy(f);
	EXPECT_EQ(copy.GetPath(), "/d/f");
	copy.Read(text, 2);
	EXPECT_EQ(text, "cd");
	copy.Read(text, 2);
	f.Read(text, 2);
	EXPECT_EQ(text, "cd");
	EXPECT_EQ(f.GetFileSize(), 6);
}

using RageFileDeathTest = RageFileTest;

TEST_F(RageFileDeathTest, WrongDirectionEndsTheProgram)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	WriteOsFile(dir / "f", "x");
	EXPECT_EXIT(
		{
			RageFile f;
			f.Tell();
		},
		testing::ExitedWithCode(1), "File \"\" is not open\\.");
	EXPECT_EXIT(
		{
			RageFile f;
			f.Open("/d/f", ModeWrite);
			std::string s;
			f.Read(s, 1);
		},
		testing::ExitedWithCode(1), "File \"/d/f\" is not open for reading");
	EXPECT_EXIT(
		{
			RageFile f;
			f.Open("/d/f", ModeRead);
			f.WriteString("x");
		},
		testing::ExitedWithCode(1), "File \"/d/f\" is not open for writing");
	EXPECT_EXIT(
		{
			delete FILEMAN;
			FILEMAN = nullptr;
			RageFile f;
			f.Open("/d/f", ModeRead);
		},
		testing::ExitedWithCode(1), "Assertion 'FILEMAN != nullptr' failed");
}
