#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "FilenameDB.h"

namespace
{
	using Names = std::vector<std::string>;

	// A cache over a fixed tree of names, counting how often each folder is read.
	class TreeDB : public FilenameDB
	{
	public:
		// folder key ("/", "/songs/", ...) -> entries; a trailing "/" marks a folder.
		std::map<std::string, Names> tree;
		std::map<std::string, int> reads;

	protected:
		void PopulateFileSet(FileSet &set, const std::string &folder) override
		{
			std::string key = LowerAscii(folder.empty() ? "/" : folder);
			if (key.back() != '/')
				key += "/";
			++reads[key];
			for (const std::string &entry : tree[key])
			{
				const bool isDir = entry.back() == '/';
				File f(isDir ? entry.substr(0, entry.size() - 1) : entry);
				f.isDirectory = isDir;
				f.size = 1;
				f.hash = 2;
				set.files.insert(f);
			}
		}
	};

	Names Listing(FilenameDB &db, const std::string &mask, bool onlyFolders = false, bool withPath = false)
	{
		Names out;
		db.GetDirListing(mask, out, onlyFolders, withPath);
		return out;
	}
}

TEST(FilenameDB, AddFileRecordsEveryFolderAbove)
{
	FilenameDB db;
	int data = 0;
	db.AddFile("/a/b/c.txt", 5, 7, &data);
	EXPECT_EQ(db.GetFileType("/a"), 1);
	EXPECT_EQ(db.GetFileType("/a/b/"), 1);
	EXPECT_EQ(db.GetFileType("/a/b/c.txt"), 0);
	EXPECT_EQ(db.GetFileSize("/a/b/c.txt"), 5);
	EXPECT_EQ(db.GetFileHash("/a/b/c.txt"), 12);
	EXPECT_EQ(db.GetDriverData("/a/b/c.txt"), &data);

	// Marking an existing file record as a folder keeps its values.
	db.AddFile("/a/b/c.txt/", 0, 0, nullptr);
	EXPECT_EQ(db.GetFileType("/a/b/c.txt"), 1);
	EXPECT_EQ(db.GetFileSize("/a/b/c.txt"), 5);
	EXPECT_EQ(db.GetDriverData("/a/b/c.txt"), &data);
}

TEST(FilenameDB, LooksUpWithoutCaseAndKeepsStoredNames)
{
	FilenameDB db;
	db.AddFile("/Songs/Abc.ogg", 10, 1000);
	db.AddFile("/Songs/ABC.OGG", 3, 4); // same record: its name stays
	EXPECT_EQ(db.GetFileType("/SONGS/abc.OGG"), 0);
	EXPECT_EQ(db.GetFileHash("/songs/abc.ogg"), 7);
	EXPECT_EQ(Listing(db, "/songs/*"), Names{"Abc.ogg"});
	EXPECT_EQ(db.GetFileType("/"), 2);
	EXPECT_EQ(db.GetFileType(""), 2);
	EXPECT_EQ(db.GetFileType("/Songs/"), 1);
	EXPECT_EQ(db.GetFileSize("/nothing"), -1);
	EXPECT_EQ(db.GetFileHash("/nothing"), -1);
}

TEST(FilenameDB, ListingMasks)
{
	FilenameDB db;
	for (const char *name : {"a.OGG", "b.ogg", "axbyc", "abc", "ab", "xyzw", "xqyz*w", "Sub/"})
		db.AddFile(std::string("/d/") + name, 0, 0);
	struct Case
	{
		std::string mask;
		bool onlyFolders, withPath;
		Names expected;
	};
	const Case cases[] = {
		{"/d/*.ogg", false, false, {"a.OGG", "b.ogg"}},
		{"/d/a*b*c", false, false, {"abc", "axbyc"}}, // a b between the a and the c
		{"/d/ab*b", false, false, {"ab"}},	   // ending may overlap the beginning
		{"/d/x*y*z*w", false, false, {"xqyz*w"}}, // the ending is the literal z*w
		{"/d/", true, false, {"Sub"}},
		{"/d/", false, false, {"a.OGG", "ab", "abc", "axbyc", "b.ogg", "Sub", "xqyz*w", "xyzw"}},
		{"/D/ABC", false, true, {"/D/abc"}},
	};
	for (const Case &c : cases)
		EXPECT_EQ(Listing(db, c.mask, c.onlyFolders, c.withPath), c.expected) << c.mask;
}

TEST(FilenameDB, ResolvePathGivesStoredCase)
{
	FilenameDB db;
	db.AddFile("/Songs/Abc/x.txt", 0, 0);
	std::string path = "/songs//abc/";
	EXPECT_TRUE(db.ResolvePath(path));
	EXPECT_EQ(path, "/Songs/Abc/");

	for (const char *refused : {"/songs/a/../b", "/songs/./abc", "/songs/missing"})
	{
		path = refused;
		EXPECT_FALSE(db.ResolvePath(path)) << refused;
		EXPECT_EQ(path, refused);
	}
}

TEST(FilenameDB, RemoveFileForgetsRecord)
{
	FilenameDB db;
	db.AddFile("/a/b.txt", 1, 1);
	db.RemoveFile("/a/b.txt");
	EXPECT_EQ(db.GetFileType("/a/b.txt"), 2);
	EXPECT_EQ(db.GetFileType("/a"), 1);
}

TEST(FilenameDB, FolderExpiresOnlyAfterItsTime)
{
	double now = 100;
	TreeDB db;
	db.SetClock([&now] { return now; });
	db.tree["/"] = {"x"};
	db.SetExpireSeconds(30);

	EXPECT_EQ(db.GetFileType("/x"), 0);
	now += 29.5;
	EXPECT_EQ(db.GetFileType("/x"), 0);
	EXPECT_EQ(db.reads["/"], 1);
	now += 1;
	EXPECT_EQ(db.GetFileType("/x"), 0);
	EXPECT_EQ(db.reads["/"], 2);

	db.SetExpireSeconds(-1);
	now += 10000;
	EXPECT_EQ(db.GetFileType("/x"), 0);
	EXPECT_EQ(db.reads["/"], 2);
}

TEST(FilenameDB, FlushDirSubtreeKeepsSiblingsSharingThePrefix)
{
	TreeDB db;
	db.tree["/"] = {"Songs/", "songsextra/"};
	db.tree["/songs/"] = {"a/"};
	db.tree["/songs/a/"] = {"f"};
	db.tree["/songsextra/"] = {"g"};
	for (const char *path : {"/Songs/a/f", "/songsextra/g"})
		EXPECT_EQ(db.GetFileType(path), 0) << path;

	db.FlushDirSubtree("/Songs");
	for (const char *path : {"/Songs/a/f", "/songsextra/g"})
		EXPECT_EQ(db.GetFileType(path), 0) << path;
	EXPECT_EQ(db.reads["/songs/a/"], 2);
	EXPECT_EQ(db.reads["/songs/"], 2);
	EXPECT_EQ(db.reads["/songsextra/"], 1);
	EXPECT_EQ(db.reads["/"], 1);

	db.FlushDirSubtree("/");
	EXPECT_EQ(db.GetFileType("/songsextra/g"), 0);
	EXPECT_EQ(db.reads["/songsextra/"], 2);
}

namespace
{
	// A cache whose folder reading stops half-way until released.
	class LatchedDB : public FilenameDB
	{
	public:
		std::mutex m;
		std::condition_variable cv;
		bool started = false, released = false;

	protected:
		void PopulateFileSet(FileSet &set, const std::string &folder) override
		{
			if (folder != "/d/")
				return;
			set.files.insert(File("one"));
			std::unique_lock<std::mutex> lock(m);
			started = true;
			cv.notify_all();
			cv.wait(lock, [this] { return released; });
			set.files.insert(File("two"));
		}
	};
}

TEST(FilenameDB, WaiterNeverSeesHalfFilledFolder)
{
	LatchedDB db;
	std::thread filler([&db] { db.GetFileType("/d/one"); });
	{
		std::unique_lock<std::mutex> lock(db.m);
		db.cv.wait(lock, [&db] { return db.started; });
	}

	std::atomic<bool> listed{false};
	Names seen;
	std::thread waiter([&] {
		seen = Listing(db, "/d/*");
		listed = true;
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_FALSE(listed);
	{
		std::lock_guard<std::mutex> lock(db.m);
		db.released = true;
	}
	db.cv.notify_all();
	filler.join();
	waiter.join();
	EXPECT_EQ(seen, (Names{"one", "two"}));
}
