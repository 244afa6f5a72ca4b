#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "FakeDriver.h"
#include "RageFileDriver.h"
#include "RageUtil.h"
#include "VfsFixture.h"

using TestSupport::ReadOsFile;
using TestSupport::TempDir;
using TestSupport::WriteOsFile;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

class RageFileManagerTest : public VfsTest
{
};

TEST(NormalizeVirtualPath, CollapsesPaths)
{
	const std::pair<std::string, std::string> cases[] = {
		{"", "/"}, {"a\\b", "/a/b"}, {"/a//b/./c", "/a/b/c"}, {"/a/b/../c", "/a/c"}, {"/../x", "/../x"},
	};
	for (const auto &[in, out] : cases)
	{
		std::string path = in;
		NormalizeVirtualPath(path);
		EXPECT_EQ(path, out) << in;
	}
}

TEST_F(RageFileManagerTest, NewManagerHasMemoryAreaAndMountPoints)
{
	std::vector<DriverLocation> rows;
	FILEMAN->GetLoadedDrivers(rows);
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[0].Type, "mem");
	EXPECT_EQ(rows[0].Root, "(cache)");
	EXPECT_EQ(rows[0].MountPoint, "/@mem/");
	EXPECT_EQ(rows[1].Type, "mountpoints");
	EXPECT_EQ(rows[1].Root, "");
	EXPECT_EQ(rows[1].MountPoint, "/");
}

TEST_F(RageFileManagerTest, ProgramFolderIsTheRunningProgramsAndMountsReadOnly)
{
	const std::string folder = RageFileManager::GetProgramFolder();
	EXPECT_EQ(folder, fs::canonical("/proc/self/exe").parent_path().string());
	EXPECT_EQ(fs::current_path().string(), folder);
	FILEMAN->MountInitialFilesystems();
	std::vector<DriverLocation> rows;
	FILEMAN->GetLoadedDrivers(rows);
	ASSERT_GE(rows.size(), 3u);
	EXPECT_EQ(rows[0].Type, "dirro");
	EXPECT_EQ(rows[0].Root, folder);
	EXPECT_EQ(rows[0].MountPoint, "/");
	EXPECT_TRUE(FILEMAN->IsAFile("/test_vfs"));
}

TEST_F(RageFileManagerTest, UnknownTypeIsRefusedWithWarning)
{
	testing::internal::CaptureStderr();
	EXPECT_FALSE(FILEMAN->Mount("foo", "x", "/a/"));
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(LinesWithoutLocation(err), Names{"Can't mount unknown VFS type \"foo\", root \"x\""});
	EXPECT_FALSE(FILEMAN->IsMounted("/a/"));
}

TEST_F(RageFileManagerTest, PathsReachOnlyTheMountsThatCoverThem)
{
	TempDir songs, root;
	WriteOsFile(songs / "x", "song");
	WriteOsFile(root / "@mem/y", "disk");
	ASSERT_TRUE(FILEMAN->Mount("dir", songs.Path(), "/Songs"));
	ASSERT_TRUE(FILEMAN->Mount("dir", root.Path(), "/"));
	ASSERT_TRUE(WriteVirtual("/@mem/z", "memory"));

	EXPECT_TRUE(FILEMAN->IsMounted("/Songs/"));
	EXPECT_FALSE(FILEMAN->IsMounted("/Songs"));
	EXPECT_EQ(ReadVirtual("/songs/x"), "song");
	EXPECT_EQ(FILEMAN->GetFileType("/Songs"), 1); // the mount point, through the pseudo-driver
	EXPECT_EQ(ReadVirtual("/@mem/z"), "memory");
	EXPECT_FALSE(FILEMAN->DoesFileExist("/@mem/y")); // the mount at "/" never sees "/@" paths
	EXPECT_FALSE(fs::exists(root / "@mem/z"));
}

TEST_F(RageFileManagerTest, PathsClimbingOutOfEveryMountAreRefused)
{
	TempDir outer;
	WriteOsFile(outer / "secret", "s");
	WriteOsFile(outer / "in/inside", "i");
	ASSERT_TRUE(FILEMAN->Mount("dir", outer / "in", "/"));

	for (const char *path : {"/../secret", "../secret", "/..\\secret"})
	{
		RageFile f;
		EXPECT_FALSE(f.Open(path, ModeRead)) << path;
		EXPECT_EQ(FILEMAN->GetFileType(path), 2) << path;
		EXPECT_EQ(FILEMAN->GetFileSizeInBytes(path), -1) << path;
		EXPECT_EQ(FILEMAN->ResolvePath(path), "") << path;
		EXPECT_FALSE(FILEMAN->Remove(path)) << path;
		EXPECT_FALSE(FILEMAN->Move(path, "/moved")) << path;
		EXPECT_FALSE(f.Open(path, ModeWrite)) << path;
	}
	EXPECT_TRUE(List("/../*").empty());
	EXPECT_EQ(ReadOsFile(outer / "secret"), "s");
	EXPECT_EQ(ReadVirtual("/inside"), "i");
}

TEST_F(RageFileManagerTest, MountingAgainReplacesAndNewestIsAskedFirst)
{
	TempDir a, b;
	WriteOsFile(a / "f", "a");
	WriteOsFile(b / "f", "b");
	ASSERT_TRUE(FILEMAN->Mount("dir", a.Path(), "/x/"));
	ASSERT_TRUE(FILEMAN->Mount("dir", b.Path(), "/x/"));
	EXPECT_EQ(ReadVirtual("/x/f"), "b");
	ASSERT_TRUE(FILEMAN->Mount("dir", a.Path(), "/x/"));
	EXPECT_EQ(ReadVirtual("/x/f"), "a");

	std::vector<DriverLocation> rows;
	FILEMAN->GetLoadedDrivers(rows);
	ASSERT_EQ(rows.size(), 4u);
	EXPECT_EQ(rows[0].Root, a.Path());
	EXPECT_EQ(rows[1].Root, b.Path());
}

TEST_F(RageFileManagerTest, UnmountMatchesByEveryGivenField)
{
	TempDir a, b;
	FILEMAN->Mount("dir", a.Path(), "/Songs/");
	FILEMAN->Mount("dirro", b.Path(), "/Songs/");
	FILEMAN->Mount("dir", b.Path(), "/Other/");

	FILEMAN->Unmount("", "", "/songs");
	EXPECT_FALSE(FILEMAN->IsMounted("/Songs/"));
	EXPECT_TRUE(FILEMAN->IsMounted("/Other/"));
	EXPECT_EQ(FILEMAN->GetFileType("/Songs"), 2);

	FILEMAN->Mount("dirro", a.Path(), "/Songs/");
	FILEMAN->Unmount("DIR", "", "");
	EXPECT_FALSE(FILEMAN->IsMounted("/Other/"));
	EXPECT_TRUE(FILEMAN->IsMounted("/Songs/"));

	// Everything that can be unmounted goes; the mount-point folders stay working.
	FILEMAN->Unmount("", "", "");
	std::vector<DriverLocation> rows;
	FILEMAN->GetLoadedDrivers(rows);
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].Type, "mountpoints");
	FILEMAN->Mount("dir", a.Path(), "/Again/");
	EXPECT_EQ(FILEMAN->GetFileType("/Again"), 1);
}

TEST_F(RageFileManagerTest, ResolvePathGivesOperatingSystemPathForFolderMounts)
{
	FILEMAN->Mount("dir", "/home/u/Songs", "/Songs/");
	EXPECT_EQ(FILEMAN->ResolvePath("/Songs/a/b.qv"), "/home/u/Songs/a/b.qv");
	EXPECT_EQ(FILEMAN->ResolvePath("/@mem/a//b"), "/@mem/a/b");
	EXPECT_EQ(FILEMAN->ResolvePath("nowhere/x"), "/nowhere/x");
	FILEMAN->Unmount("", "", "/Songs/");
	fs::remove_all("/home/u/Songs");
}

TEST_F(RageFileManagerTest, RemountPointsFolderMountAtNewRoot)
{
	TempDir first, second;
	WriteOsFile(first / "f", "1");
	WriteOsFile(second / "f", "2");
	FILEMAN->Mount("dir", first.Path(), "/x/");
	EXPECT_EQ(ReadVirtual("/x/f"), "1");
	FILEMAN->Remount("/x", second.Path());
	EXPECT_EQ(ReadVirtual("/x/f"), "2");
	std::vector<DriverLocation> rows;
	FILEMAN->GetLoadedDrivers(rows);
	EXPECT_EQ(rows[0].Root, second.Path());

	FILEMAN->Remount("/@mem/", "elsewhere"); // refused by the memory driver: nothing changes
	FILEMAN->Remount("/none/", "elsewhere");
	rows.clear();
	FILEMAN->GetLoadedDrivers(rows);
	EXPECT_EQ(rows[1].Root, "(cache)");
}

TEST_F(RageFileManagerTest, ProtectedPathsMatchInAnyCaseAndSlash)
{
	FILEMAN->ProtectPath("Save/Preferences.ini");
	EXPECT_TRUE(FILEMAN->IsPathProtected("save\\PREFERENCES.INI"));
	EXPECT_TRUE(FILEMAN->IsPathProtected("/SAVE//preferences.ini"));
	EXPECT_FALSE(FILEMAN->IsPathProtected("/Save/Other.ini"));
}

TEST_F(RageFileManagerTest, ReadsComeFromTheNewestMountHoldingTheFile)
{
	TempDir older, newer;
	WriteOsFile(older / "f", "old");
	WriteOsFile(older / "only", "o");
	WriteOsFile(newer / "f", "new");
	FILEMAN->Mount("dirro", older.Path(), "/d/");
	FILEMAN->Mount("dir", newer.Path(), "/d/");
	EXPECT_EQ(ReadVirtual("/d/f"), "new");
	EXPECT_EQ(ReadVirtual("/d/only"), "o");
	RageFile f;
	EXPECT_FALSE(f.Open("/d/none", ModeRead));
	EXPECT_EQ(f.GetError(), strerror(ENOENT));
}

namespace
{
	struct PlacementCase
	{
		const char *name;
		// Mounts from oldest to newest: type, and the files the folder holds.
		std::vector<std::pair<std::string, Names>> mounts;
		int expectedMount; // index into mounts that receives the file; -1: the open fails
	};
}

TEST_F(RageFileManagerTest, WritePlacement)
{
	const PlacementCase cases[] = {
		{"holder first", {{"dir", {"d/f"}}, {"dir", {"d/other"}}}, 0},
		{"read-only holder falls to newer", {{"dirro", {"d/f"}}, {"dir", {"d/other"}}}, 1},
		{"older than holder never tried", {{"dir", {"d/other"}}, {"dirro", {"d/f"}}, {"dir", {}}}, 2},
		{"tie goes to newest", {{"dir", {}}, {"dir", {}}}, 1},
		{"fewest missing folders", {{"dir", {"d/x"}}, {"dir", {}}}, 0},
		{"every mount refuses", {{"dirro", {}}, {"dir", {"d"}}}, -1},
	};
	for (const PlacementCase &c : cases)
	{
		TearDown(); // a fresh manager per case
		SetUp();
		std::vector<std::unique_ptr<TempDir>> dirs;
		for (const auto &[type, files] : c.mounts)
		{
			dirs.push_back(std::make_unique<TempDir>());
			for (const std::string &file : files)
				WriteOsFile(*dirs.back() / file, "old");
			FILEMAN->Mount(type, dirs.back()->Path(), "/m/");
		}

		RageFile f;
		const bool opened = f.Open("/m/d/f", ModeWrite);
		if (c.expectedMount == -1)
		{
			EXPECT_FALSE(opened) << c.name;
			EXPECT_EQ(f.GetError(), strerror(EEXIST)) << c.name;
		}
		else
		{
			ASSERT_TRUE(opened) << c.name;
			f.WriteString("new");
			EXPECT_TRUE(f.Close()) << c.name;
			for (size_t i = 0; i < dirs.size(); ++i)
				EXPECT_EQ(ReadOsFile(*dirs[i] / "d/f") == "new", int(i) == c.expectedMount)
					<< c.name << " mount " << i;
		}
		f.Close();
	}
}

TEST_F(RageFileManagerTest, SaveFolderWritesAreSyncedOnClose)
{
	FILEMAN->Mount("fake", "x", "/");
	const std::pair<std::string, bool> cases[] = {
		{"/Save/x.ini", true}, {"Save/x.ini", true}, {"/save/x.ini", false}, {"/Other/x.ini", false}};
	for (const auto &[path, synced] : cases)
	{
		RageFile f;
		ASSERT_TRUE(f.Open(path, ModeWrite)) << path;
		EXPECT_EQ((FakeDriver::Get().lastMode & ModeSyncOnClose) != 0, synced) << path;
		f.Discard();
	}
}

TEST_F(RageFileManagerTest, DiscardReportsNotSavedAndStillUpdatesTheCache)
{
	TempDir d;
	FILEMAN->Mount("dir", d.Path(), "/d/");
	EXPECT_EQ(FILEMAN->GetFileType("/d/f"), 2);
	RageFileBasic *file;
	int error = 0;
	file = FILEMAN->Open("/d/f", ModeWrite | ModeInPlace, error);
	ASSERT_NE(file, nullptr);
	std::string text;
	EXPECT_FALSE(FILEMAN->CloseForWriting(file, "/d/f", false, text));
	EXPECT_EQ(text, "Not saved");
	EXPECT_EQ(FILEMAN->GetFileType("/d/f"), 0); // the in-place file exists and the cache knows
}

TEST_F(RageFileManagerTest, CountMissingComponents)
{
	TempDir d;
	WriteOsFile(d / "a/b.txt", "x");
	FILEMAN->Mount("dir", d.Path(), "/d/");
	RageFileDriver *driver = FILEMAN->GetFileDriver("/d");
	ASSERT_NE(driver, nullptr);
	const std::pair<std::string, int> cases[] = {
		{"/a/b.txt", 0}, {"/a", -1}, {"/a/b.txt/c", -1}, {"/a/c/d.txt", 2}, {"/x", 1}, {"", 0},
	};
	for (const auto &[path, missing] : cases)
		EXPECT_EQ(driver->CountMissingComponents(path), missing) << path;
	FILEMAN->ReleaseFileDriver(driver);
}

TEST_F(RageFileManagerTest, ListingsMergeOverMounts)
{
	TempDir a, b;
	WriteOsFile(a / "Pack/f", "");
	WriteOsFile(a / "z", "");
	WriteOsFile(a / "\xC3\xA9", "");
	WriteOsFile(a / "._x", "");
	FILEMAN->Mount("dir", a.Path(), "/Songs/");

	// One contributor: the driver's own order (bytes 0x80 and up after ASCII).
	EXPECT_EQ(List("/Songs/*"), (Names{"Pack", "z", "\xC3\xA9"}));
	// "._" files are dropped by their name, with full paths too.
	EXPECT_EQ(List("/Songs/*", false, true), (Names{"/Songs/Pack", "/Songs/z", "/Songs/\xC3\xA9"}));

	WriteOsFile(b / "pack/g", "");
	FILEMAN->Mount("dir", b.Path(), "/Songs/");
	const Names merged = List("/Songs/*");
	ASSERT_EQ(merged.size(), 3u);
	EXPECT_EQ(merged[0], "\xC3\xA9"); // signed bytes sort first when merging
	EXPECT_EQ(LowerAscii(merged[1]), "pack");
	EXPECT_EQ(merged[2], "z");
	EXPECT_EQ(List("/Songs/*", true), (Names{merged[1]}));
	EXPECT_TRUE(List("/../Songs/*").empty());
}

TEST_F(RageFileManagerTest, RemoveDeletesFromEveryMount)
{
	TempDir older, newer;
	WriteOsFile(older / "f", "1");
	WriteOsFile(newer / "f", "2");
	FILEMAN->Mount("dir", older.Path(), "/d/");
	FILEMAN->Mount("dir", newer.Path(), "/d/");
	EXPECT_TRUE(FILEMAN->Remove("/d/F"));
	EXPECT_FALSE(fs::exists(older / "f"));
	EXPECT_FALSE(fs::exists(newer / "f"));
	EXPECT_FALSE(FILEMAN->DoesFileExist("/d/f"));
	EXPECT_FALSE(FILEMAN->Remove("/d/f"));
}

TEST_F(RageFileManagerTest, CreateDirLeavesOnlyTheFolder)
{
	TempDir d;
	WriteOsFile(d / "file", "");
	FILEMAN->Mount("dir", d.Path(), "/d/");
	FILEMAN->CreateDir("/d/New/Sub/");
	EXPECT_TRUE(fs::is_directory(d / "New/Sub"));
	EXPECT_TRUE(fs::is_empty(d / "New/Sub"));
	EXPECT_TRUE(FILEMAN->IsADirectory("/d/new/sub"));
	EXPECT_EQ(List("/d/New/"), Names{"Sub"});
	FILEMAN->CreateDir("/d/file/");
	EXPECT_TRUE(fs::is_regular_file(d / "file"));
}

TEST_F(RageFileManagerTest, RecursiveListingGivesFilesInReverseOrder)
{
	TempDir d;
	WriteOsFile(d / "x/a.txt", "");
	WriteOsFile(d / "x/s/b.txt", "");
	WriteOsFile(d / "x/s/._b.txt", "");
	FILEMAN->Mount("dir", d.Path(), "/d/");
	Names out{"kept"};
	GetDirListingRecursive("/d/x/", "*", out);
	EXPECT_EQ(out, (Names{"kept", "/d/x/s/b.txt", "/d/x/a.txt"}));
}

TEST_F(RageFileManagerTest, DeleteRecursiveRemovesLinksWithoutFollowingThem)
{
	TempDir d, outside;
	WriteOsFile(outside / "keep.txt", "k");
	WriteOsFile(d / "tree/a.txt", "");
	WriteOsFile(d / "tree/sub/b.txt", "");
	fs::create_directory_symlink(outside.Path(), d / "tree/link");
	FILEMAN->Mount("dir", d.Path(), "/d/");
	ASSERT_EQ(FILEMAN->GetFileType("/d/tree/link"), 1);

	EXPECT_TRUE(DeleteRecursive("/d/tree/"));
	EXPECT_FALSE(fs::exists(d / "tree"));
	EXPECT_EQ(ReadOsFile(outside / "keep.txt"), "k");
}

TEST_F(RageFileManagerTest, CopyCommitsOnlyCompleteFiles)
{
	TempDir d;
	const std::string big(10000, 'q');
	WriteOsFile(d / "src", big);
	WriteOsFile(d / "dst", "old");
	FILEMAN->Mount("dir", d.Path(), "/d/");
	EXPECT_TRUE(FILEMAN->Copy("/d/src", "/d/dst"));
	EXPECT_EQ(ReadOsFile(d / "dst"), big);
	EXPECT_FALSE(FILEMAN->Copy("/d/missing", "/d/dst2"));
	EXPECT_FALSE(fs::exists(d / "dst2"));

	FILEMAN->Mount("fake", "x", "/f/");
	FakeDriver::Get().shortWrites = true;
	EXPECT_FALSE(FILEMAN->Copy("/d/src", "/f/dst"));
	EXPECT_FALSE(FakeDriver::Get().closeCalled);
}

TEST_F(RageFileManagerTest, HashOfEmptyFolderIsCrcOfItsName)
{
	TempDir d;
	fs::create_directory(d / "empty");
	FILEMAN->Mount("dir", d.Path(), "/d/");
	EXPECT_EQ(GetHashForDirectory("/d/empty/"), StringCrc32("/d/empty/"));
	WriteOsFile(d / "empty/f", "abc");
	FILEMAN->FlushDirCacheTree("/d/empty");
	EXPECT_NE(GetHashForDirectory("/d/empty/"), StringCrc32("/d/empty/"));
}

TEST_F(RageFileManagerTest, UnmountWaitsForListingOnAnotherThread)
{
	FILEMAN->Mount("fake", "x", "/f/");
	FakeDriver::Control &c = FakeDriver::Get();
	c.blockFolder = "/";
	Names listed;
	std::thread lister([&listed] { FILEMAN->GetDirListing("/f/*", listed, false, false); });
	c.WaitForListing();

	std::atomic<bool> unmounted{false};
	std::thread unmounter([&unmounted] {
		FILEMAN->Unmount("", "", "/f/");
		unmounted = true;
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_FALSE(unmounted);
	c.Release();
	lister.join();
	unmounter.join();
	EXPECT_TRUE(unmounted);
	EXPECT_EQ(listed, Names{"listed"});
}

TEST_F(RageFileManagerTest, UnmountWaitsForFileOpenForWriting)
{
	TempDir d;
	FILEMAN->Mount("dir", d.Path(), "/w/");
	RageFile f;
	ASSERT_TRUE(f.Open("/w/x", ModeWrite));
	f.WriteString("data");

	std::atomic<bool> unmounted{false};
	std::thread unmounter([&unmounted] {
		FILEMAN->Unmount("", "", "/w/");
		unmounted = true;
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_FALSE(unmounted);
	EXPECT_TRUE(f.Close());
	unmounter.join();
	EXPECT_EQ(ReadOsFile(d / "x"), "data");
}

using RageFileManagerDeathTest = RageFileManagerTest;

TEST_F(RageFileManagerDeathTest, MisuseEndsTheProgram)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(FILEMAN->Mount("dir", "/tmp", "Songs/"), testing::ExitedWithCode(1),
		    "Mountpoints must be absolute: Songs/");
	EXPECT_EXIT(FILEMAN->Mount("dir", "", "/Songs/"), testing::ExitedWithCode(1),
		    "Assertion '!sRoot.empty\\(\\)' failed");
	EXPECT_EXIT(DeleteRecursive("/x"), testing::ExitedWithCode(1),
		    "Assertion 'Right\\(sDir, 1\\) == \"/\"' failed");
	RageFileBasic *stray = nullptr;
	std::string error;
	EXPECT_EXIT(FILEMAN->CloseForWriting(stray, "/p", true, error), testing::ExitedWithCode(1),
		    "No recorded driver for file: /p");
}
