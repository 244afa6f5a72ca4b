#include <gtest/gtest.h>

#include "DataFolders.h"
#include "TestSupport.h"

#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using TestSupport::ReadOsFile;
using TestSupport::TempDir;
using TestSupport::WriteOsFile;

namespace
{
	constexpr uint64_t LIMIT = 4294967296ULL;

	class Migration : public testing::Test
	{
	protected:
		std::string Source() const { return m_Home / ".parrowind"; }
		std::string Target() const { return m_Home / ".korrindale"; }
		void MakeOwnData() { fs::create_directories(Source() + "/Save/Korrindale"); }
		// Runs the migration the way the start-up does, with a songs limit.
		std::string Migrate(uint64_t limit = LIMIT)
		{
			MigrateDataFolder(Source(), Target(), false, limit);
			return GetDataFolderNote();
		}
		TempDir m_Home;
	};

	ino_t InodeOf(const std::string &path)
	{
		struct stat info;
		return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
	}
}

TEST_F(Migration, NothingHappensWhenTheTargetExistsInAnyForm)
{
	MakeOwnData();
	const char *const kinds[] = {"folder", "file", "broken link"};
	for (const char *kind : kinds)
	{
		fs::remove_all(Target());
		if (std::string(kind) == "folder")
			fs::create_directory(Target());
		else if (std::string(kind) == "file")
			WriteOsFile(Target(), "x");
		else
			fs::create_directory_symlink(m_Home / "missing", Target());
		EXPECT_EQ(Migrate(), "") << kind;
		EXPECT_FALSE(fs::exists(Target() + "/Save")) << kind;
	}
}

TEST_F(Migration, NothingHappensWithoutKorrindaleData)
{
	EXPECT_EQ(Migrate(), "");
	fs::create_directories(Source() + "/Save/Other");
	EXPECT_EQ(Migrate(), "");
	EXPECT_FALSE(fs::exists(Target()));
	EXPECT_EQ(GetUserDataFolder(), Target());
}

TEST_F(Migration, LinkedSourceGivesALinkWithTheSameText)
{
	fs::create_directory_symlink("/data/old", Source());
	EXPECT_EQ(Migrate(), "Data folder: " + Target() + " links to /data/old, as " + Source() + " does");
	EXPECT_EQ(fs::read_symlink(Target()).string(), "/data/old");
}

TEST_F(Migration, CopiesSaveLinksSongsAndLeavesCacheAndLogs)
{
	MakeOwnData();
	WriteOsFile(Source() + "/Save/Preferences.ini", "[Options]\r\n");
	WriteOsFile(Source() + "/Songs/Pack/Song/song.qv", "notes");
	WriteOsFile(Source() + "/Cache/x", "cache");
	WriteOsFile(Source() + "/Logs/log.txt", "log");

	EXPECT_EQ(Migrate(), "Data folder: Korrindale's things copied from " + Source() + " to " + Target() +
		"; Songs linked, not copied");
	EXPECT_EQ(ReadOsFile(Target() + "/Save/Preferences.ini"), "[Options]\r\n");
	EXPECT_TRUE(fs::is_directory(Target() + "/Save/Korrindale"));
	EXPECT_EQ(InodeOf(Target() + "/Songs/Pack/Song/song.qv"), InodeOf(Source() + "/Songs/Pack/Song/song.qv"));
	EXPECT_FALSE(fs::exists(Target() + "/Cache"));
	EXPECT_FALSE(fs::exists(Target() + "/Logs"));
	EXPECT_TRUE(fs::exists(Source() + "/Save/Preferences.ini")); // the source is never changed

	// A second start finds the target and writes no note.
	EXPECT_EQ(Migrate(), "");
}

TEST_F(Migration, SongsOverTheLimitStayAndAreAddedToThePreferences)
{
	fs::create_directories(Source() + "/Packages/Korrindale");
	WriteOsFile(Source() + "/Songs/a.ogg", std::string(10, 'x'));
	WriteOsFile(Source() + "/Songs/b.ogg", std::string(6, 'x'));

	// Exactly at the limit the songs are linked.
	EXPECT_NE(Migrate(16).find("; Songs linked, not copied"), std::string::npos);
	fs::remove_all(Target());

	const std::string note = Migrate(15);
	EXPECT_EQ(note, "Data folder: Korrindale's things copied from " + Source() + " to " + Target() +
		"; Packages linked, not copied; its songs are read where they are (AdditionalSongFoldersWritable)");
	EXPECT_FALSE(fs::exists(Target() + "/Songs"));
	EXPECT_EQ(ReadOsFile(Target() + "/Save/Preferences.ini"),
		"[Options]\r\nAdditionalSongFoldersWritable=" + Source() + "/Songs\r\n");
}

TEST_F(Migration, MoveRenamesTheSource)
{
	MakeOwnData();
	MigrateDataFolder(Source(), Target(), true, LIMIT);
	EXPECT_EQ(GetDataFolderNote(), "Data folder: " + Source() + " renamed to " + Target());
	EXPECT_TRUE(fs::is_directory(Target() + "/Save/Korrindale"));
	EXPECT_FALSE(fs::exists(Source()));
}

TEST_F(Migration, EntriesThatCannotBeCopiedAreNamed)
{
	MakeOwnData();
	WriteOsFile(Source() + "/Themes/secret/x", "x");
	fs::permissions(Source() + "/Themes/secret", fs::perms::none);
	if (geteuid() == 0)
		GTEST_SKIP() << "root reads every folder";
	const std::string note = Migrate();
	fs::permissions(Source() + "/Themes/secret", fs::perms::owner_all);
	EXPECT_NE(note.find("; not copied: Themes ("), std::string::npos) << note;
}

TEST_F(Migration, SongsOnAnotherFileSystemAreCopied)
{
	MakeOwnData();
	fs::create_directories(Source() + "/Songs");
	if (mount("tmpfs", (Source() + "/Songs").c_str(), "tmpfs", 0, "size=1m") != 0)
		GTEST_SKIP() << "no tmpfs can be mounted here";
	WriteOsFile(Source() + "/Songs/a.ogg", "music");
	const std::string note = Migrate();
	const bool linked = InodeOf(Target() + "/Songs/a.ogg") == InodeOf(Source() + "/Songs/a.ogg");
	umount((Source() + "/Songs").c_str());
	EXPECT_EQ(note, "Data folder: Korrindale's things copied from " + Source() + " to " + Target());
	EXPECT_EQ(ReadOsFile(Target() + "/Songs/a.ogg"), "music");
	EXPECT_FALSE(linked);
}

TEST(LinkFolderTree, HardLinksFilesAndCopiesLinks)
{
	TempDir dir;
	WriteOsFile(dir / "src/a/file", "data");
	fs::create_directory_symlink("a", dir / "src/link");
	fs::create_directories(dir / "src/empty");
	ASSERT_TRUE(LinkFolderTree(dir / "src", dir / "dst"));
	EXPECT_EQ(InodeOf(dir / "dst/a/file"), InodeOf(dir / "src/a/file"));
	EXPECT_EQ(fs::read_symlink(dir / "dst/link").string(), "a");
	EXPECT_TRUE(fs::is_directory(dir / "dst/empty"));
}

struct PreferencesCase
{
	const char *name;
	const char *before; // null: no file
	const char *after;
};

class AddWritableSongFolderTest : public testing::TestWithParam<PreferencesCase>
{
};

TEST_P(AddWritableSongFolderTest, EditsTheOptionsSection)
{
	TempDir dir;
	const std::string file = dir / "Save/Preferences.ini";
	if (GetParam().before != nullptr)
		WriteOsFile(file, GetParam().before);
	AddWritableSongFolder(file, "/old/Songs");
	EXPECT_EQ(ReadOsFile(file), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Rows, AddWritableSongFolderTest,
	testing::Values(
		PreferencesCase {"NoFile", nullptr, "[Options]\r\nAdditionalSongFoldersWritable=/old/Songs\r\n"},
		PreferencesCase {"BlankLineBeforeNextSection", "[Options]\nA=1\n\n[Game-dance]\nB=2\n",
			"[Options]\r\nA=1\r\n\r\nAdditionalSongFoldersWritable=/old/Songs\r\n[Game-dance]\r\nB=2\r\n"},
		PreferencesCase {"ExistingValue", "[Options]\r\nAdditionalSongFoldersWritable=/mnt/a\r\n",
			"[Options]\r\nAdditionalSongFoldersWritable=/mnt/a,/old/Songs\r\n"},
		PreferencesCase {"EmptyValue", "[Options]\nAdditionalSongFoldersWritable=\n",
			"[Options]\r\nAdditionalSongFoldersWritable=/old/Songs\r\n"},
		PreferencesCase {"HeaderWithSpace", "[Options] \nA=1\n",
			"[Options] \r\nA=1\r\n[Options]\r\nAdditionalSongFoldersWritable=/old/Songs\r\n"},
		PreferencesCase {"HeaderInOtherCase", "[options]\nA=1\n",
			"[options]\r\nA=1\r\n[Options]\r\nAdditionalSongFoldersWritable=/old/Songs\r\n"},
		PreferencesCase {"KeyOnlyInsideOptions", "[Other]\nAdditionalSongFoldersWritable=/x\n[Options]\n",
			"[Other]\r\nAdditionalSongFoldersWritable=/x\r\n[Options]\r\nAdditionalSongFoldersWritable=/old/Songs\r\n"}),
	[](const testing::TestParamInfo<PreferencesCase> &info) { return std::string(info.param.name); });
