#include "RageFileManager.h"
#include "RageUtil.h"
#include "TestSupport.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A file manager over a temporary folder mounted at "/", and a log.
class FileContents : public WithLog
{
protected:
	void SetUp() override
	{
		WithLog::SetUp();
		FILEMAN = new RageFileManager("korrtest");
		FILEMAN->Mount("dir", m_Dir.Path(), "/");
	}
	void TearDown() override
	{
		delete FILEMAN;
		FILEMAN = nullptr;
		WithLog::TearDown();
	}

	TestSupport::TempDir m_Dir;
};

TEST_F(FileContents, ReadsWholeFileOrFirstLine)
{
	TestSupport::WriteOsFile(m_Dir / "Data/Type.txt", "line1\r\nline2");
	TestSupport::WriteOsFile(m_Dir / "empty.txt", "");

	struct Case
	{
		std::string path;
		bool firstLineOnly;
		std::string expected;
	};
	const Case cases[] = {
		{"/Data/Type.txt", false, "line1\r\nline2"},
		{"/Data/Type.txt", true, "line1"},
		{"/empty.txt", false, ""},
		{"/empty.txt", true, ""},
	};
	for (const Case &c : cases)
	{
		std::string text = "untouched";
		EXPECT_TRUE(GetFileContents(c.path, text, c.firstLineOnly)) << c.path;
		EXPECT_EQ(text, c.expected) << c.path;
	}
}

TEST_F(FileContents, MissingFileOrFolderIsFalseWithoutAWarning)
{
	TestSupport::WriteOsFile(m_Dir / "Songs/a.txt", "x");
	const int before = CountRecentLinesWith("GetFileContents(");
	for (const char *path : {"/missing.txt", "/Songs"})
	{
		std::string text = "untouched";
		EXPECT_FALSE(GetFileContents(path, text)) << path;
		EXPECT_EQ(text, "untouched");
	}
	EXPECT_EQ(CountRecentLinesWith("GetFileContents("), before);
}

TEST_F(FileContents, UnreadableFileIsFalseWithAWarning)
{
	// The name cache still lists a file where a folder now stands, so the
	// open or the read fails (root may read any file, so no permission trick).
	TestSupport::WriteOsFile(m_Dir / "locked.txt", "secret");
	ASSERT_TRUE(IsAFile("/locked.txt"));
	ASSERT_EQ(unlink((m_Dir / "locked.txt").c_str()), 0);
	ASSERT_EQ(mkdir((m_Dir / "locked.txt").c_str(), 0755), 0);

	const std::string warning = "WARNING: GetFileContents(/locked.txt): ";
	const int before = CountRecentLinesWith(warning);
	testing::internal::CaptureStdout();
	std::string text = "untouched";
	EXPECT_FALSE(GetFileContents("/locked.txt", text));
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(text, "untouched");
	EXPECT_EQ(CountRecentLinesWith(warning), before + 1);
}
