#include "Regex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{
	std::string Groups(int count)
	{
		std::string pattern;
		for (int i = 0; i < count; ++i)
			pattern += "(a)?";
		return pattern;
	}
}

TEST(Regex, MatchesAnywhereWithoutCase)
{
	EXPECT_TRUE(Regex("ab+c").Match("xABBBCx"));
	EXPECT_FALSE(Regex("^ab+c$").Match("xabcx"));
	EXPECT_TRUE(Regex("").Match(""));
	EXPECT_TRUE(Regex("a.c").Match(std::string("a\0c", 3))); // texts are byte counts, not C strings
}

TEST(Regex, MatchGroupsListsEveryGroup)
{
	Strings groups {"stale"};
	EXPECT_TRUE(Regex("^(a)|(b)$").MatchGroups("b", groups));
	EXPECT_EQ(groups, (Strings {"", "b"}));

	EXPECT_TRUE(Regex("(x)(y)?(z)?").MatchGroups("x", groups));
	EXPECT_EQ(groups, (Strings {"x", "", ""}));

	EXPECT_FALSE(Regex("q").MatchGroups("abc", groups));
	EXPECT_TRUE(groups.empty());
}

TEST(Regex, SubstituteFillsMarkers)
{
	struct Case
	{
		std::string pattern, replacement, subject, expected;
	};
	const Case cases[] = {
		{"(\\d+)-(\\d+)", "\\${1}-\\${0}", "12-34", "34-12"},
		{"(\\d+)", "\\${0}\\${0}\\${5}", "7", "77\\${5}"},
		{"(a)", "no markers", "A", "no markers"},
		// A group text holding a later marker is filled too.
		{"(.*)=(.*)", "\\${0}", "\\${1}=v", "v"},
	};
	for (const Case &c : cases)
	{
		std::string out = "untouched";
		EXPECT_TRUE(Regex(c.pattern).Substitute(c.replacement, c.subject, out)) << c.pattern;
		EXPECT_EQ(out, c.expected) << c.pattern;
	}

	std::string out = "untouched";
	EXPECT_FALSE(Regex("(\\d+)").Substitute("\\${0}", "none", out));
	EXPECT_EQ(out, "untouched");
}

TEST(Regex, CopiesCompileTheirOwnPattern)
{
	auto original = std::make_unique<Regex>("^song(\\d)$");
	Regex copy(*original);
	Regex assigned("unused");
	assigned = *original;
	original.reset();

	Strings groups;
	EXPECT_TRUE(copy.MatchGroups("SONG5", groups));
	EXPECT_EQ(groups, (Strings {"5"}));
	EXPECT_TRUE(assigned.Match("song1"));
	EXPECT_FALSE(assigned.Match("unused"));

	assigned = assigned;
	EXPECT_TRUE(assigned.Match("song2"));
}

TEST(Regex, AcceptsUpTo126Groups)
{
	Strings groups;
	EXPECT_TRUE(Regex(Groups(126)).MatchGroups("aa", groups));
	ASSERT_EQ(groups.size(), 126u);
	EXPECT_EQ(groups[1], "a");
	EXPECT_EQ(groups[125], "");
}

TEST(RegexDeathTest, TooManyGroupsIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(Regex(Groups(127)), "Assertion 'm_iBackrefs < 128' failed");
}

TEST(RegexDeathTest, InvalidPatternIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(Regex("["), "Invalid regex: \"\\[\" \\(.*\\)\\.");
}
