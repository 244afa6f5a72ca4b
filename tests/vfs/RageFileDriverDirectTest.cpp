#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include "FilenameDB.h"
#include "RageFileDriver.h"
#include "VfsFixture.h"

using TestSupport::ReadOsFile;
using TestSupport::TempDir;
using TestSupport::WriteOsFile;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

namespace
{
	// Runs `body` in a child process whose files may not grow past `limit`
	// bytes (writes beyond it fail with EFBIG); the child's exit status.
	template <class Body>
	int RunWithFileSizeLimit(rlim_t limit, Body body)
	{
		const pid_t pid = fork();
		if (pid == 0)
		{
			signal(SIGXFSZ, SIG_IGN);
			rlimit rl{limit, limit};
			setrlimit(RLIMIT_FSIZE, &rl);
			_exit(body() ? 0 : 1);
		}
		int status = 0;
		waitpid(pid, &status, 0);
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}
}

class FolderDriverTest : public VfsTest
{
protected:
	void SetUp() override
	{
		VfsTest::SetUp();
		ASSERT_TRUE(FILEMAN->Mount("dir", save.Path(), "/Save/"));
	}

	FilenameDB &SaveCache()
	{
		RageFileDriver *driver = FILEMAN->GetFileDriver("/Save/");
		FilenameDB *db = driver->GetFilenameDB();
		FILEMAN->ReleaseFileDriver(driver);
		return *db;
	}

	Names SaveFolder() const
	{
		Names names;
		for (const auto &entry : fs::directory_iterator(save.Path()))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	}

	TempDir save;
};

TEST_F(FolderDriverTest, WrittenFileReplacesOldOnlyOnGoodClose)
{
	enum Ending { Discard, WriteFails, Close };
	const std::pair<Ending, std::string> cases[] = {
		{Discard, "old"}, {WriteFails, "old"}, {Close, "new contents"}};
	for (const auto &[ending, expected] : cases)
	{
		WriteOsFile(save / "x.ini", "old");
		FILEMAN->FlushDirCache();
		auto write = [ending = ending] {
			RageFile f;
			if (!f.Open("/Save/x.ini", ModeWrite))
				return false;
			f.WriteString("new contents");
			if (ending == Discard)
			{
				f.Discard();
				return true;
			}
			const bool closed = f.Close();
			return ending == Close ? closed : !closed && !f.GetError().empty();
		};
		if (ending == WriteFails)
			EXPECT_EQ(RunWithFileSizeLimit(4, write), 0);
		else
			EXPECT_TRUE(write());
		EXPECT_EQ(ReadOsFile(save / "x.ini"), expected) << ending;
		EXPECT_EQ(SaveFolder(), Names{"x.ini"}) << ending;
	}
}

TEST_F(FolderDriverTest, FailedWriteRefusesEveryLaterFlush)
{
	WriteOsFile(save / "x.ini", "old");
	const int status = RunWithFileSizeLimit(4, [] {
		RageFile f;
		if (!f.Open("/Save/x.ini", ModeWrite))
			return false;
		f.WriteString("more than four bytes");
		if (f.Flush() != -1 || f.GetError() != strerror(EFBIG))
			return false;
		f.ClearError();
		if (f.Flush() != -1 || f.GetError() != "previous write failed")
			return false;
		return !f.Close();
	});
	EXPECT_EQ(status, 0);
	EXPECT_EQ(ReadOsFile(save / "x.ini"), "old");
}

TEST_F(FolderDriverTest, InPlaceWritesTruncateOrAppend)
{
	WriteOsFile(save / "log.txt", "first");
	ASSERT_TRUE(WriteVirtual("/Save/log.txt", "+more", ModeWrite | ModeInPlace | ModeAppend));
	EXPECT_EQ(ReadOsFile(save / "log.txt"), "first+more");
	ASSERT_TRUE(WriteVirtual("/Save/log.txt", "new", ModeWrite | ModeInPlace));
	EXPECT_EQ(ReadOsFile(save / "log.txt"), "new");
	EXPECT_EQ(SaveFolder(), Names{"log.txt"});
}

TEST_F(FolderDriverTest, BlockedTemporaryNameMovesToTheNextTry)
{
	WriteOsFile(save / "x.ini", "old");
	fs::create_directory(save / "new.x.ini.new");
	FILEMAN->FlushDirCache();
	RageFile f;
	ASSERT_TRUE(f.Open("/Save/x.ini", ModeWrite));
	f.WriteString("new");
	EXPECT_TRUE(fs::exists(save / "new.x.ini.1.new"));
	EXPECT_TRUE(f.Close());
	EXPECT_EQ(ReadOsFile(save / "x.ini"), "new");
	EXPECT_EQ(SaveFolder(), (Names{"new.x.ini.new", "x.ini"}));
}

TEST_F(FolderDriverTest, FileWhereFolderShouldBeFailsTheOpen)
{
	WriteOsFile(save / "blocker", "");
	testing::internal::CaptureStderr();
	ASSERT_TRUE(FILEMAN->Mount("dir", save / "blocker/root", "/b/"));
	RageFile f;
	EXPECT_FALSE(f.Open("/b/x", ModeWrite));
	const Names lines = LinesWithoutLocation(testing::internal::GetCapturedStderr());
	EXPECT_NE(std::find(lines.begin(), lines.end(),
			    "Couldn't create " + (save / "blocker") + ": path exists and is not a directory"),
		  lines.end());
	EXPECT_FALSE(f.GetError().empty());
}

TEST_F(FolderDriverTest, FilesAreFoundInAnyCase)
{
	WriteOsFile(save / "Songs/ABC.ogg", "sound");
	EXPECT_EQ(ReadVirtual("/save/songs/abc.OGG"), "sound");
	ASSERT_TRUE(WriteVirtual("/SAVE/SONGS/abc.ogg", "again"));
	EXPECT_EQ(ReadOsFile(save / "Songs/ABC.ogg"), "again");
}

TEST_F(FolderDriverTest, WritingCreatesAndRecordsMissingFolders)
{
	EXPECT_TRUE(List("/Save/*").empty());
	ASSERT_TRUE(WriteVirtual("/Save/New/Sub/f.txt", "x"));
	EXPECT_TRUE(fs::is_regular_file(save / "New/Sub/f.txt"));
	EXPECT_EQ(List("/Save/New/"), Names{"Sub"});
	EXPECT_EQ(List("/Save/New/Sub/*"), Names{"f.txt"});
}

TEST_F(FolderDriverTest, HashIsSizePlusModificationTime)
{
	WriteOsFile(save / "f", "12345");
	struct stat st;
	ASSERT_EQ(stat((save / "f").c_str(), &st), 0);
	EXPECT_EQ(FILEMAN->GetFileHash("/Save/f"), int(5 + st.st_mtime));
	EXPECT_EQ(FILEMAN->GetFileSizeInBytes("/Save/f"), 5);
}

TEST_F(FolderDriverTest, ListingHidesIgnoredTwinsAndBrokenLinks)
{
	WriteOsFile(save / "ignore-Foo.ogg", "");
	WriteOsFile(save / "foo.OGG", "");
	WriteOsFile(save / ".hidden", "");
	WriteOsFile(save / "bar.ogg", "");
	fs::create_symlink(save / "missing-target", save / "dangling");
	EXPECT_EQ(List("/Save/*"), (Names{".hidden", "bar.ogg"}));
}

TEST_F(FolderDriverTest, MissingFolderStaysCachedUntilItExpires)
{
	double now = 1000;
	SaveCache().SetClock([&now] { return now; });
	EXPECT_TRUE(List("/Save/Later/*").empty());
	WriteOsFile(save / "Later/f", "");
	now += 29;
	EXPECT_TRUE(List("/Save/Later/*").empty());
	now += 2;
	EXPECT_EQ(List("/Save/Later/*"), Names{"f"});
}

TEST_F(FolderDriverTest, MissingRootIsReadAgainAtOnce)
{
	TempDir parent;
	const std::string root = parent / "card";
	ASSERT_TRUE(FILEMAN->Mount("dirro", root, "/Card/"));
	EXPECT_TRUE(fs::is_directory(root)); // made at mount time
	fs::remove(root);
	EXPECT_TRUE(List("/Card/Sub/*").empty());
	WriteOsFile(root + "/Sub/f", "");
	EXPECT_EQ(List("/Card/Sub/*"), Names{"f"});

	RageFile f;
	EXPECT_FALSE(f.Open("/Card/new", ModeWrite));
	EXPECT_EQ(f.GetError(), strerror(EEXIST));
}

TEST_F(FolderDriverTest, MoveKeepsRecordsAndDropsMovedListings)
{
	WriteOsFile(save / "a.txt", "abc");
	WriteOsFile(save / "dir/inner", "");
	const int hash = FILEMAN->GetFileHash("/Save/a.txt");
	EXPECT_EQ(List("/Save/dir/*"), Names{"inner"});

	EXPECT_TRUE(FILEMAN->Move("/Save/A.TXT", "/Save/b/c.txt"));
	EXPECT_EQ(ReadOsFile(save / "b/c.txt"), "abc");
	EXPECT_EQ(FILEMAN->GetFileHash("/Save/b/c.txt"), hash);
	EXPECT_FALSE(FILEMAN->DoesFileExist("/Save/a.txt"));

	EXPECT_TRUE(FILEMAN->Move("/Save/dir", "/Save/moved"));
	EXPECT_TRUE(List("/Save/dir/*").empty());
	EXPECT_EQ(List("/Save/moved/*"), Names{"inner"});
	EXPECT_FALSE(FILEMAN->Move("/Save/none", "/Save/x"));
}

TEST_F(FolderDriverTest, RemovingFullFolderFailsAndKeepsIt)
{
	WriteOsFile(save / "full/f", "");
	EXPECT_EQ(FILEMAN->GetFileType("/Save/full"), 1);
	testing::internal::CaptureStderr();
	EXPECT_FALSE(FILEMAN->Remove("/Save/full"));
	EXPECT_EQ(LinesWithoutLocation(testing::internal::GetCapturedStderr()), Names{"rmdir failed: /full"});
	EXPECT_EQ(FILEMAN->GetFileType("/Save/full"), 1);
	EXPECT_TRUE(FILEMAN->Remove("/Save/full/f"));
	EXPECT_TRUE(FILEMAN->Remove("/Save/full"));
	EXPECT_FALSE(fs::exists(save / "full"));
}

TEST_F(FolderDriverTest, CopyOfFileStartsWhereTheReaderIs)
{
	WriteOsFile(save / "lines.txt", "one\ntwo\nthree\n");
	RageFile f;
	ASSERT_TRUE(f.Open("/Save/lines.txt", ModeRead));
	std::string line;
	f.GetLine(line);
	std::unique_ptr<RageFileBasic> copy(f.Copy());
	ASSERT_EQ(copy->GetLine(line), 1);
	EXPECT_EQ(line, "two");
	EXPECT_EQ(f.GetLine(line), 1);
	EXPECT_EQ(line, "two");
	EXPECT_EQ(f.GetShownPath(), save / "lines.txt");
}

TEST_F(FolderDriverTest, DotComponentsAreRefusedByTheDriver)
{
	WriteOsFile(save / "f", "x");
	RageFileDriver *driver = FILEMAN->GetFileDriver("/Save/");
	int error = 0;
	EXPECT_EQ(driver->Open("/../f", ModeRead, error), nullptr);
	EXPECT_EQ(driver->Open("/./f", ModeRead, error), nullptr);
	EXPECT_FALSE(driver->Remove("/sub/../f"));
	EXPECT_FALSE(driver->Move("/f", "/../g"));
	FILEMAN->ReleaseFileDriver(driver);
	EXPECT_TRUE(fs::exists(save / "f"));
}

using FolderDriverDeathTest = FolderDriverTest;

TEST_F(FolderDriverDeathTest, MisuseEndsTheProgram)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	RageFileDriver *driver = FILEMAN->GetFileDriver("/Save/");
	int error = 0;
	EXPECT_EXIT(driver->Open("relative", ModeRead, error), testing::ExitedWithCode(1),
		    "Assertion 'sPath.size\\(\\) && sPath\\[0\\] == '/'' failed");
	Names out;
	EXPECT_EXIT(driver->GetDirListing("", out, false, false), testing::ExitedWithCode(1),
		    "Assertion '!sPath.empty\\(\\)' failed");
	EXPECT_EXIT(
		{
			FilenameDB &db = SaveCache();
			db.m_Mutex.Lock();
			db.GetFileType("/x");
		},
		testing::ExitedWithCode(1), "Assertion '!m_Mutex.IsLockedByThisThread\\(\\)' failed");
	FILEMAN->ReleaseFileDriver(driver);
}
