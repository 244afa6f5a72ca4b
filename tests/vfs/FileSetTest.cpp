#include <gtest/gtest.h>

#include "FileSet.h"

namespace
{
	FileSet MakeSet(const std::vector<std::pair<std::string, bool>> &entries)
	{
		FileSet set;
		for (const auto &[name, folder] : entries)
		{
			File f(name);
			f.isDirectory = folder;
			set.files.insert(f);
		}
		return set;
	}

	using Names = std::vector<std::string>;
}

TEST(FileSet, ListMatchingUsesPrefixFragmentAndSuffixWithoutCase)
{
	const FileSet set = MakeSet({{"Banner.PNG", false}, {"bg.png", false}, {"Music.ogg", false},
				     {"abc", false}, {"ab", false}, {"bc", false}, {"Sub", true}});
	struct Case
	{
		std::string prefix, fragment, suffix;
		bool onlyFolders;
		Names expected;
	};
	const Case cases[] = {
		{"b", "", ".png", false, {"Banner.PNG", "bg.png"}},
		{"", "", "", false, {"ab", "abc", "Banner.PNG", "bc", "bg.png", "Music.ogg", "Sub"}},
		{"", "", "", true, {"Sub"}},
		{"a", "b", "c", false, {"abc"}},
		{"ab", "", "bc", false, {"abc"}},
		{"B", "", ".PNG", false, {"Banner.PNG", "bg.png"}},
		{"m", "", ".png", false, {}},
	};
	for (const Case &c : cases)
	{
		Names out{"kept"};
		set.ListMatching(c.prefix, c.fragment, c.suffix, out, c.onlyFolders);
		Names expected{"kept"};
		expected.insert(expected.end(), c.expected.begin(), c.expected.end());
		EXPECT_EQ(out, expected) << c.prefix << "*" << c.fragment << "*" << c.suffix;
	}
}

TEST(FileSet, ListExactFindsReportedNameInAnyCase)
{
	const FileSet set = MakeSet({{"Music.ogg", false}, {"Songs", true}});
	Names out;
	set.ListExact("MUSIC.OGG", out, false);
	EXPECT_EQ(out, Names{"Music.ogg"});
	out.clear();
	set.ListExact("MUSIC.OGG", out, true);
	EXPECT_TRUE(out.empty());
	set.ListExact("songs", out, true);
	EXPECT_EQ(out, Names{"Songs"});
}

TEST(FileSet, OneEntryPerLowerCaseNameFirstWins)
{
	const FileSet set = MakeSet({{"X.txt", false}, {"x.TXT", false}});
	ASSERT_EQ(set.files.size(), 1u);
	EXPECT_EQ(set.files.begin()->name, "X.txt");
}

TEST(SplitFolderAndName, CutsAfterLastSlash)
{
	const std::tuple<std::string, std::string, std::string> cases[] = {
		{"Songs/Pack/", "Songs/", "Pack"}, {"/a", "/", "a"}, {"a", "", "a"},
		{"/", "", ""},			  {"a/./b//c", "a/b/", "c"},
	};
	for (const auto &[path, folder, name] : cases)
	{
		std::string f, n;
		SplitFolderAndName(path, f, n);
		EXPECT_EQ(f, folder) << path;
		EXPECT_EQ(n, name) << path;
	}
}
