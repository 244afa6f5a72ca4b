#include "RageUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

TEST(PathParts, BasenameParentAndExtension)
{
	struct Case
	{
		std::string path, basename, parent, extension;
	};
	const Case cases[] = {
		{"Songs/Pack/Song/", "Song", "Songs/Pack/", ""},
		{"a\\b.txt", "b.txt", "./", "txt"},
		{"/", "", "/", ""},
		{"", "", "./", ""},
		{"a/b/c", "c", "a/b/", ""},
		{"a/b/c/", "c", "a/b/", ""},
		{"/a", "a", "/", ""},
		{"a", "a", "./", ""},
		{"//", "", "./", ""},
		{"a//b", "b", "a//", ""},
		{"x/y.tar.gz", "y.tar.gz", "x/", "gz"},
		{"a.b/c", "c", "a.b/", ""},
		{"a.", "a.", "./", ""},
		{".ogg", ".ogg", "./", "ogg"},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(Basename(c.path), c.basename) << c.path;
		EXPECT_EQ(ParentDirectory(c.path), c.parent) << c.path;
		EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
	}
}

TEST(PathParts, SplitPathPartsFolderNameExtension)
{
	struct Case
	{
		std::string path, folder, name, extension;
	};
	const Case cases[] = {
		{"Songs/a/b.ogg", "Songs/a/", "b", ".ogg"},
		{"b.", "", "b.", ""},
		{".ogg", "", "", ".ogg"},
		{"a.b.c", "", "a.b", ".c"},
		{"dir/", "dir/", "", ""},
		{"C:\\x\\y.PNG", "C:\\x\\", "y", ".PNG"},
		{"a..", "", "a..", ""},
		{"", "", "", ""},
		// A line break anywhere is an ordinary character.
		{"a\nb/c.txt", "a\nb/", "c", ".txt"},
		{"dir/na\nme.ogg\n", "dir/", "na\nme", ".ogg\n"},
	};
	for (const Case &c : cases)
	{
		std::string folder = "x", name = "x", extension = "x";
		SplitPathParts(c.path, folder, name, extension);
		EXPECT_EQ(folder, c.folder) << c.path;
		EXPECT_EQ(name, c.name) << c.path;
		EXPECT_EQ(extension, c.extension) << c.path;
		EXPECT_EQ(PathStem(c.path), c.name) << c.path;
	}
}

TEST(PathParts, ReplaceExtension)
{
	EXPECT_EQ(ReplaceExtension("a/b.png", "jpg"), "a/b.jpg");
	EXPECT_EQ(ReplaceExtension("a/b.png", ""), "a/b");
	EXPECT_EQ(ReplaceExtension("a/b.", "x"), "a/b..x");
	EXPECT_EQ(ReplaceExtension("a/b", "x"), "a/b.x");
}

TEST(NormalizePath, CollapsesSegments)
{
	struct Case
	{
		std::string path;
		bool dropLeadingDot;
		std::string expected;
	};
	const Case cases[] = {
		{"a/./b", false, "a/b"},
		{"./a", false, "./a"},
		{"./a", true, "a"},
		{"//a//b", false, "/a/b"},
		{"a/b/../c", false, "a/c"},
		{"a/../../b", false, "../b"},
		{"../../a", false, "../../a"},
		{"/../a", false, "/../a"},
		{"a/..", false, "a/.."},
		{"/a/b/../", false, "/a/"},
		{"a/.", false, "a/."},
		{"", false, ""},
		{"Songs/Pack//Song/./x.ogg", true, "Songs/Pack/Song/x.ogg"},
	};
	for (const Case &c : cases)
	{
		std::string path = c.path;
		NormalizePath(path, c.dropLeadingDot);
		EXPECT_EQ(path, c.expected) << c.path;
	}

	std::string windows = "a\\b\\c/d";
	BackslashesToSlashes(windows);
	EXPECT_EQ(windows, "a/b/c/d");
}

TEST(MemoryFilePath, KeepsFolderAndFileName)
{
	EXPECT_EQ(MemoryFilePath("/Songs/Pack/Song/song.ogg"), "/@mem/Song/song.ogg");
	EXPECT_EQ(MemoryFilePath("song.ogg"), "/@mem/song.ogg");
	EXPECT_EQ(MemoryFilePath(""), "/@mem/");
	EXPECT_EQ(MemoryFilePath("/x"), "/@mem//x");
}

TEST(FindFileNameMatching, TriesPrefixesThenSuffixesThenFragments)
{
	const Strings images {"/S/Pack/Song/bg-Art.png", "/S/Pack/Song/Song-BN.png", "/S/Pack/Song/banner.jpg"};
	std::string found = "none";

	EXPECT_TRUE(FindFileNameMatching(images, found, {"bg"}, {}, {}));
	EXPECT_EQ(found, images[0]);
	// The first path in list order wins, whichever list matched it.
	EXPECT_TRUE(FindFileNameMatching(images, found, {"banner"}, {}, {"-bn"}));
	EXPECT_EQ(found, images[1]);
	EXPECT_TRUE(FindFileNameMatching(images, found, {}, {"nne"}, {}));
	EXPECT_EQ(found, images[2]);
	// Stems are lower-cased, the affixes are not.
	EXPECT_FALSE(FindFileNameMatching(images, found, {"BG"}, {}, {}));
	EXPECT_EQ(found, images[2]);
	// Only the stem counts: not the folder, not the extension.
	EXPECT_FALSE(FindFileNameMatching(images, found, {"/s"}, {"pack", "png"}, {}));
	EXPECT_TRUE(FindFileNameMatching(images, found, {}, {""}, {}));
	EXPECT_EQ(found, images[0]);
}

TEST(SplitString, AppendsPieces)
{
	struct Case
	{
		std::string source, delimiter;
		bool dropEmpty;
		Strings expected;
	};
	const Case cases[] = {
		{"a,b,", ",", false, {"old", "a", "b", ""}},
		{"a,,b", ",", true, {"old", "a", "b"}},
		{",a", ",", false, {"old", "", "a"}},
		{"", ",", false, {"old"}},
		{"a::b", "::", false, {"old", "a", "b"}},
		{"abc", ",", false, {"old", "abc"}},
	};
	for (const Case &c : cases)
	{
		Strings list {"old"};
		SplitString(c.source, c.delimiter, list, c.dropEmpty);
		EXPECT_EQ(list, c.expected) << c.source;
	}

	std::vector<std::wstring> wide;
	SplitString(std::wstring(L"x y"), std::wstring(L" "), wide, false);
	EXPECT_EQ(wide, (std::vector<std::wstring> {L"x", L"y"}));

	EXPECT_EQ(SplitToList("1,,2", ',', true), (Strings {"1", "2"}));
}
