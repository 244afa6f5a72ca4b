#include "RageUtil.h"
#include "TestSupport.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using Strings = std::vector<std::string>;

TEST(JoinStrings, PutsSeparatorBetweenItems)
{
	EXPECT_EQ(JoinStrings(", ", {}), "");
	EXPECT_EQ(JoinStrings(", ", {"a"}), "a");
	EXPECT_EQ(JoinStrings(", ", {"a", "", "b"}), "a, , b");
	const Strings list {"x", "y", "z"};
	EXPECT_EQ(JoinStringRange("/", list.begin() + 1, list.end()), "y/z");
}

namespace
{
	// Every token SplitStep hands out until the cursor reaches the end.
	Strings Tokens(const std::string &source, const std::string &delimiter, bool skipEmpty)
	{
		Strings tokens;
		int begin = 0, size = -1;
		for (;;)
		{
			SplitStep(source, delimiter, begin, size, skipEmpty);
			if (begin >= static_cast<int>(source.size()))
				break;
			tokens.push_back(source.substr(begin, size));
		}
		return tokens;
	}
}

TEST(SplitStep, StepsThroughTokens)
{
	struct Case
	{
		std::string source, delimiter;
		bool skipEmpty;
		Strings expected;
	};
	const Case cases[] = {
		{"a,,b", ",", true, {"a", "b"}},
		{"a,,b", ",", false, {"a", "", "b"}},
		{",a", ",", true, {"a"}},
		{"a,,", ",", true, {"a"}},
		{"a::::b", "::", true, {"a", "b"}},
		{"a::b", "::", false, {"a", "b"}},
		{"", ",", false, {}},
	};
	for (const Case &c : cases)
		EXPECT_EQ(Tokens(c.source, c.delimiter, c.skipEmpty), c.expected) << c.source;
}

TEST(SplitStep, StopsAtGivenEnd)
{
	const std::string source = "ab,cd,ef";
	int begin = 0, size = -1;
	SplitStep(source, ",", begin, size, 4, false);
	EXPECT_EQ(source.substr(begin, size), "ab");
	SplitStep(source, ",", begin, size, 4, false);
	EXPECT_EQ(source.substr(begin, size), "c");
	SplitStep(source, ",", begin, size, 4, false);
	EXPECT_EQ(begin, 4);
}

TEST(SplitStep, WideFormFollowsTheSameRules)
{
	const std::wstring source = L"x;;y";
	int begin = 0, size = -1;
	SplitStep(source, L";", begin, size, true);
	EXPECT_EQ(source.substr(begin, size), L"x");
	SplitStep(source, L";", begin, size, true);
	EXPECT_EQ(source.substr(begin, size), L"y");
}

TEST(Strip, RemovesSetCharactersAtTheEnds)
{
	struct Case
	{
		std::string text, leading, trailing, both;
	};
	const Case cases[] = {
		{" \tab c\r\n", "ab c\r\n", " \tab c", "ab c"},
		{" \t \t", "", "", ""},
		{"", "", "", ""},
		{std::string("x\0", 2), std::string("x\0", 2), "x", "x"},
	};
	for (const Case &c : cases)
	{
		std::string leading = c.text, trailing = c.text, both = c.text;
		StripLeading(leading, "\r\n\t ");
		StripTrailing(trailing, "\r\n\t ");
		StripBothEnds(both, "\r\n\t ");
		EXPECT_EQ(leading, c.leading);
		EXPECT_EQ(trailing, c.trailing);
		EXPECT_EQ(both, c.both);
	}

	std::string text = "a\r\n\n";
	StripTrailingNewlines(text);
	EXPECT_EQ(text, "a");
}

TEST(Affixes, AreByteExact)
{
	EXPECT_TRUE(HasPrefix("Songs/x", "Songs"));
	EXPECT_FALSE(HasPrefix("Songs/x", "songs"));
	EXPECT_FALSE(HasPrefix("So", "Songs"));
	EXPECT_TRUE(HasSuffix("a.ogg", ".ogg"));
	EXPECT_FALSE(HasSuffix("ab", "abc"));
	EXPECT_FALSE(HasSuffix("a.OGG", ".ogg"));
}

TEST(Affixes, EmptyAffixAnswersWithoutEndingTheProgram)
{
	EXPECT_TRUE(HasPrefix("abc", ""));
	EXPECT_TRUE(HasSuffix("abc", ""));
	EXPECT_TRUE(HasPrefix("", ""));
}

TEST(CompareNoCase, FoldsOnlyAsciiLetters)
{
	struct Case
	{
		std::string a, b;
		int sign;
	};
	const Case cases[] = {
		{"ABC", "abd", -1},
		{"abc", "ABC", 0},
		{"ab", "abc", -1},
		{"abc", "ab", 1},
		{"\xC3\xA9t\xC3\xA9", "A", -1}, // bytes above 0x7F rank below ASCII
		{"\xC3\x89", "\xC3\xA9", -1},   // É and é differ: no Latin-1 folding here
		{"", "", 0},
		{"[", "a", -1}, // '[' sorts below the lowered letter
	};
	for (const Case &c : cases)
	{
		const int result = CompareNoCase(c.a, c.b);
		EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
		EXPECT_EQ(LessNoCase(c.a, c.b), c.sign < 0);
		EXPECT_EQ(GreaterNoCase(c.a, c.b), c.sign > 0);
	}
}

TEST(SortStrings, IgnoresCaseBothWays)
{
	Strings list {"beta", "Alpha", "gamma", "\xC3\xA9"};
	SortStrings(list, true);
	EXPECT_EQ(list, (Strings {"\xC3\xA9", "Alpha", "beta", "gamma"}));
	SortStrings(list, false);
	EXPECT_EQ(list, (Strings {"gamma", "beta", "Alpha", "\xC3\xA9"}));
}

TEST(DigitTests, RejectEmptyAndForeignCharacters)
{
	EXPECT_TRUE(IsUnsignedDigits("0123"));
	EXPECT_FALSE(IsUnsignedDigits(""));
	EXPECT_FALSE(IsUnsignedDigits("-1"));
	EXPECT_FALSE(IsUnsignedDigits(" 1"));
	EXPECT_TRUE(IsHexDigits("09afAF"));
	EXPECT_FALSE(IsHexDigits(""));
	EXPECT_FALSE(IsHexDigits("0x1"));
	EXPECT_FALSE(IsHexDigits("g"));
}

TEST(ListingFilters, DropVersionControlAndDotUnderscoreNames)
{
	for (const char *name : {".svn", "CVS", "cvs", ".HG", "MyCVS", "x.hg"})
		EXPECT_TRUE(IsVersionControlEntry(name)) << name;
	for (const char *name : {".SVN", "svn", "song.ogg", "hg", ""})
		EXPECT_FALSE(IsVersionControlEntry(name)) << name;

	Strings names {"a", ".svn", "._b", "CVS", "c", "._"};
	Strings noVersionControl = names;
	RemoveVersionControlEntries(noVersionControl);
	EXPECT_EQ(noVersionControl, (Strings {"a", "._b", "c", "._"}));
	RemoveDotUnderscoreEntries(names);
	EXPECT_EQ(names, (Strings {"a", ".svn", "CVS", "c"}));
}

TEST(Crc32, MatchesTheStandardCheckValueWholeAndInPieces)
{
	EXPECT_EQ(StringCrc32(""), 0u);
	EXPECT_EQ(StringCrc32("123456789"), 0xCBF43926u);

	uint32_t crc = 0;
	Crc32Update(crc, "1234", 4);
	Crc32Update(crc, "", 0);
	Crc32Update(crc, "56789", 5);
	EXPECT_EQ(crc, 0xCBF43926u);
}

TEST(HexText, RoundTripsBytes)
{
	const unsigned char bytes[] = {0x00, 0xAB, 0xFF};
	EXPECT_EQ(BinaryToHex(bytes, 3), "00abff");
	EXPECT_EQ(BinaryToHex(std::string("\x01\x7f", 2)), "017f");
	EXPECT_EQ(BinaryToHex(bytes, 0), "");

	std::string decoded;
	ASSERT_TRUE(HexTextToBytes("00aBfF", decoded));
	EXPECT_EQ(decoded, std::string("\x00\xab\xff", 3));

	unsigned char out[2] = {};
	ASSERT_TRUE(HexTextToBytes("7f80", out));
	EXPECT_EQ(out[0], 0x7F);
	EXPECT_EQ(out[1], 0x80);
}

TEST(HexText, RefusesBadTextWithoutWritingPastHalfItsLength)
{
	for (const char *text : {"", "zz", "0x", "abc"})
	{
		std::string decoded = "kept";
		EXPECT_FALSE(HexTextToBytes(text, decoded)) << text;
		EXPECT_EQ(decoded, "kept");
	}

	// "abc" has room for one byte; the guard byte after it must stay.
	unsigned char out[2] = {0x11, 0x22};
	EXPECT_FALSE(HexTextToBytes("abc", out));
	EXPECT_EQ(out[1], 0x22);
}

TEST(URLEncode, KeepsBangToZAndEncodesTheRest)
{
	EXPECT_EQ(URLEncode("a b/\xC3\xA9"), "a%20b/%C3%A9");
	EXPECT_EQ(URLEncode("!%&+=?#z"), "!%&+=?#z");
	EXPECT_EQ(URLEncode("{|}~"), "%7B%7C%7D%7E");
	EXPECT_EQ(URLEncode(std::string("\n\0", 2)), "%0A%00");
}

TEST(Escaping, BackslashEscapeAndUnescape)
{
	EXPECT_EQ(BackslashEscape("a:b//c", ":"), "a\\:b\\/\\/c");
	EXPECT_EQ(BackslashEscape("a///b", ""), "a\\/\\//b");

	Strings list {"x;y", "z"};
	BackslashEscape(list, ";");
	EXPECT_EQ(list, (Strings {"x\\;y", "z"}));

	struct Case
	{
		std::string escaped, plain;
	};
	const Case cases[] = {
		{"a\\\\b\\:c", "a\\b:c"},
		{"\\\\\\", "\\"},
		{"end\\", "end"},
		{"||escaped-backslash||", "||escaped-backslash||"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(BackslashUnescape(c.escaped), c.plain) << c.escaped;
}

TEST(Escaping, DwiEscapeReplacesReservedCharacters)
{
	EXPECT_EQ(DwiEscape("x:[y]"), "x|(y)");
	EXPECT_EQ(DwiEscape("a;b\\c"), "a|b|c");
}

class CommandLine : public ::testing::Test
{
protected:
	void SetUp() override { GetCommandLineArguments(m_savedArgc, m_savedArgv); }
	void TearDown() override { SetCommandLineArguments(m_savedArgc, m_savedArgv); }

	void Use(std::vector<std::string> arguments)
	{
		m_arguments = std::move(arguments);
		m_pointers.clear();
		for (std::string &argument : m_arguments)
			m_pointers.push_back(argument.data());
		m_pointers.push_back(nullptr);
		SetCommandLineArguments(static_cast<int>(m_arguments.size()), m_pointers.data());
	}

private:
	int m_savedArgc = 0;
	char **m_savedArgv = nullptr;
	std::vector<std::string> m_arguments;
	std::vector<char *> m_pointers;
};

TEST_F(CommandLine, FindsOptionsByNameWithoutCase)
{
	Use({"--theme=Program", "--Theme=Rainbow", "-theme=x", "--themes=y", "--THEME", "--game=dance=single"});

	std::string value = "untouched";
	EXPECT_TRUE(FindCommandLineOption("theme", 0, &value));
	EXPECT_EQ(value, "Rainbow"); // the program's own name is never an option
	EXPECT_TRUE(FindCommandLineOption("theme", 1, &value));
	EXPECT_EQ(value, "");
	value = "untouched";
	EXPECT_FALSE(FindCommandLineOption("theme", 2, &value));
	EXPECT_EQ(value, "untouched");

	EXPECT_TRUE(FindCommandLineOption("game", 0, &value));
	EXPECT_EQ(value, "dance=single");
	EXPECT_TRUE(FindCommandLineOption("GAME"));
	EXPECT_FALSE(FindCommandLineOption("gam"));
}

TEST_F(CommandLine, FindsNothingBeforeArgumentsAreStored)
{
	SetCommandLineArguments(0, nullptr);
	EXPECT_FALSE(FindCommandLineOption("theme"));
}

TEST(GetWorkingDirectory, IsAnAbsolutePath)
{
	const std::string directory = GetWorkingDirectory();
	ASSERT_FALSE(directory.empty());
	EXPECT_EQ(directory[0], '/');
}

TEST(GetWorkingDirectoryDeathTest, RemovedFolderGivesEmptyText)
{
	// In a child process: the working directory changes. _exit skips the
	// leak check that a sanitizer build runs at exit.
	EXPECT_EXIT(
		{
			std::string gone;
			{
				TestSupport::TempDir dir;
				gone = dir.Path();
				if (chdir(gone.c_str()) != 0)
					_exit(2);
			}
			_exit(GetWorkingDirectory().empty() ? 0 : 3);
		},
		::testing::ExitedWithCode(0), "");
}
