#include "Regex.h"

#include "RageException.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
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

TEST(Regex, OneObjectMatchesOnSeveralThreadsAtOnce)
{
	const Regex pattern("^(\\d+)-(\\w+)$");
	std::atomic<int> wrong {0};
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; ++t)
	{
		threads.emplace_back([&pattern, &wrong, t] {
			const std::string number = std::to_string(t * 1000);
			const std::string word(t + 1, 'w');
			for (int i = 0; i < 2000; ++i)
			{
				Strings groups;
				if (!pattern.MatchGroups(number + "-" + word, groups) || groups != Strings {number, word})
					++wrong;
			}
		});
	}
	for (std::thread &thread : threads)
		thread.join();
	EXPECT_EQ(wrong, 0);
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
	EXPECT_EXIT(Regex(Groups(127)), ::testing::ExitedWithCode(1), "Assertion 'm_iBackrefs < 128' failed");
}

TEST(RegexDeathTest, InvalidPatternIsFatal)
{
	EXPECT_EXIT(
		{
			RageException::SetFatalErrorHandler(
				[](const std::string &message) { fprintf(stderr, "fatal: %s\n", message.c_str()); });
			Regex bad("[");
		},
		::testing::ExitedWithCode(1), "fatal: Invalid regex: \"\\[\" \\(missing terminating .*\\)\\.");
}
