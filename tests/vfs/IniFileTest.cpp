#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "DataFileTestEnv.h"
#include "IniFile.h"

namespace
{
	struct IniLoadCase
	{
		const char *name;
		std::string text;
		const char *section;
		const char *key;
		const char *expected; // null: the key must be absent
	};

	std::vector<std::string> SectionNames(const IniFile &ini)
	{
		std::vector<std::string> names;
		for (const XNode *section : ini)
			names.push_back(section->GetName());
		return names;
	}
} // namespace

using IniFileTest = DataFileTest;

TEST_F(IniFileTest, ReadsLinesAsTheGrammarSays)
{
	const std::string bom = "\xEF\xBB\xBF";
	const IniLoadCase cases[] = {
	    {"plain", "[S]\r\na=b\r\n", "S", "a", "b"},
	    {"bom on first line", bom + "[S]\na=b\n", "S", "a", "b"},
	    {"bom on a later line", "[S]\n" + bom + "a=b\n", "S", "a", "b"},
	    {"value holds '='", "[S]\na=b=c\n", "S", "a", "b=c"},
	    {"name trimmed, value kept", "[S]\n a = b \n", "S", "a", " b "},
	    {"continuation joins without separator", "[S]\nx=1\\\n2\n", "S", "x", "12"},
	    {"continuation on the last line is lost", "[S]\nx=1\ny=2\\", "S", "y", nullptr},
	    {"section name untrimmed", "[ A ]\nk=v\n", " A ", "k", "v"},
	    {"empty section name", "[]\nk=v\n", "", "k", "v"},
	    {"key before any section ignored", "k=v\n[S]\n", "S", "k", nullptr},
	    {"semicolon comment", "[S]\n;a=1\n", "S", ";a", nullptr},
	    {"hash comment", "[S]\n#a=1\n", "S", "#a", nullptr},
	    {"slash comment", "[S]\n//a=1\n", "S", "//a", nullptr},
	    {"dash comment", "[S]\n--a=1\n", "S", "--a", nullptr},
	    {"lone slash is a key", "[S]\n/a=1\n", "S", "/a", "1"},
	    {"blank before ';' is a key line", "[S]\n ;a=1\n", "S", ";a", "1"},
	    {"text after value kept", "[S]\na=1 ; note\n", "S", "a", "1 ; note"},
	    {"header with trailing text is a key line", "[S]\n[T] x=1\n", "S", "[T] x", "1"},
	    {"repeated key keeps last", "[S]\na=1\na=2\n", "S", "a", "2"},
	    {"repeated section merges", "[S]\na=1\n[T]\n[S]\nb=2\n", "S", "a", "1"},
	    {"empty name ignored", "[S]\n =1\n", "S", "", nullptr},
	};
	for (const IniLoadCase &c : cases)
	{
		SCOPED_TRACE(c.name);
		WriteOs("case.ini", c.text);
		IniFile ini;
		ASSERT_TRUE(ini.LoadFromPath(Vfs("case.ini")));
		std::string value;
		const bool found = ini.GetValue(c.section, c.key, value);
		if (c.expected == nullptr)
		{
			EXPECT_FALSE(found);
		}
		else
		{
			EXPECT_TRUE(found);
			EXPECT_EQ(value, c.expected);
		}
	}
}

TEST_F(IniFileTest, RepeatedSectionGivesOneSection)
{
	WriteOs("rep.ini", "[S]\na=1\n[T]\n[S]\nb=2\n");
	IniFile ini;
	ASSERT_TRUE(ini.LoadFromPath(Vfs("rep.ini")));
	EXPECT_EQ(SectionNames(ini), (std::vector<std::string>{"S", "T"}));
	std::string b;
	EXPECT_TRUE(ini.GetValue("S", "b", b));
	EXPECT_EQ(b, "2");
}

TEST_F(IniFileTest, LineWithoutEqualsWarnsOnlyInsideSection)
{
	WriteOs("noeq-outside.ini", "orphan line\n");
	IniFile outside;
	ASSERT_TRUE(outside.LoadFromPath(Vfs("noeq-outside.ini")));
	EXPECT_FALSE(RecentLogContains("noeq-outside.ini"));

	WriteOs("noeq-inside.ini", "[S]\nstray words\nk=v\n");
	IniFile inside;
	ASSERT_TRUE(inside.LoadFromPath(Vfs("noeq-inside.ini")));
	EXPECT_TRUE(RecentLogContains("No '=' found in line of file '/data/noeq-inside.ini': stray words"));
	std::string v;
	EXPECT_TRUE(inside.GetValue("S", "k", v));
}

TEST_F(IniFileTest, LinesHoldingNulAreDroppedWithAWarning)
{
	using namespace std::string_literals;
	// A NUL in a header drops the keys under it too, rather than adding them
	// to the section before.
	WriteOs("nul.ini", "[S]\na=1\nb\0x=2\nc=3\0\n[T\0U]\nd=4\n[T]\ne=5\n"s);
	IniFile ini;
	ASSERT_TRUE(ini.LoadFromPath(Vfs("nul.ini")));
	EXPECT_EQ(SectionNames(ini), (std::vector<std::string>{"S", "T"}));
	std::string value;
	EXPECT_TRUE(ini.GetValue("S", "a", value));
	for (const std::string &key : {"b"s, "b\0x"s, "c"s, "d"s})
		EXPECT_FALSE(ini.GetValue("S", key, value) || ini.GetValue("T", key, value)) << key;
	EXPECT_TRUE(ini.GetValue("T", "e", value));
	EXPECT_TRUE(RecentLogContains("Line with a NUL byte skipped in file '/data/nul.ini': b\\0x=2"));
	EXPECT_TRUE(RecentLogContains("Line with a NUL byte skipped in file '/data/nul.ini': c=3\\0"));
	EXPECT_TRUE(RecentLogContains(
		"Line with a NUL byte skipped in file '/data/nul.ini' with the keys of its section: [T\\0U]"));
}

TEST_F(IniFileTest, NamesAndValuesHoldingNulAreNotWrittenCut)
{
	using namespace std::string_literals;
	IniFile ini;
	ini.SetValue("S", "a", "1"s);
	ini.SetValue("S", "b", "2\0two"s);
	ini.SetValue("S\0T"s, "c", "3"s);
	ASSERT_TRUE(ini.SaveToPath(Vfs("out.ini")));
	EXPECT_EQ(ReadOs("out.ini"), "[S]\r\na=1\r\n\r\n");
	EXPECT_TRUE(RecentLogContains("Value with a NUL byte not written to file '/data/out.ini': b=2\\0two"));
	EXPECT_TRUE(RecentLogContains("Section with a NUL byte not written to file '/data/out.ini': [S\\0T]"));
}

TEST_F(IniFileTest, LoadingSecondFileMergesAndFailedLoadChangesNothing)
{
	WriteOs("Defaults.ini", "[Options]\na=1\nb=1\n");
	WriteOs("Preferences.ini", "[Options]\nb=2\nc=2\n");
	IniFile ini;
	ASSERT_TRUE(ini.LoadFromPath(Vfs("Defaults.ini")));
	ASSERT_TRUE(ini.LoadFromPath(Vfs("Preferences.ini")));
	EXPECT_FALSE(ini.LoadFromPath(Vfs("missing.ini")));
	EXPECT_FALSE(ini.GetError().empty());
	EXPECT_TRUE(RecentLogContains("Reading '/data/missing.ini' failed: "));

	std::string a, b, c;
	EXPECT_TRUE(ini.GetValue("Options", "a", a));
	EXPECT_TRUE(ini.GetValue("Options", "b", b));
	EXPECT_TRUE(ini.GetValue("Options", "c", c));
	EXPECT_EQ(a + b + c, "122");
}

TEST_F(IniFileTest, WritesSectionsInOrderKeysSortedWithCrLf)
{
	WriteOs("in.ini", "[Zeta]\nb=2\na=1\n[Alpha]\nk=v\n");
	IniFile ini;
	ASSERT_TRUE(ini.LoadFromPath(Vfs("in.ini")));
	ASSERT_TRUE(ini.SaveToPath(Vfs("out.ini")));
	EXPECT_EQ(ReadOs("out.ini"), "[Zeta]\r\na=1\r\nb=2\r\n\r\n[Alpha]\r\nk=v\r\n\r\n");
}

TEST_F(IniFileTest, EmptyTreeWritesEmptyFile)
{
	IniFile ini;
	ASSERT_TRUE(ini.SaveToPath(Vfs("empty.ini")));
	EXPECT_TRUE(OsFileExists("empty.ini"));
	EXPECT_EQ(ReadOs("empty.ini"), "");
}

TEST_F(IniFileTest, FailedSaveKeepsOldFile)
{
	WriteOs("keep.ini", "[Old]\nk=v\r\n");
	IniFile ini;
	ini.SetValue("New", "big", std::string(200000, 'x'));
	{
		FileSizeLimit limit(1024);
		EXPECT_FALSE(ini.SaveToPath(Vfs("keep.ini")));
	}
	EXPECT_FALSE(ini.GetError().empty());
	EXPECT_EQ(ReadOs("keep.ini"), "[Old]\nk=v\r\n");
	EXPECT_TRUE(RecentLogContains("Writing '/data/keep.ini' failed: "));
}

TEST_F(IniFileTest, TypedValuesRoundTrip)
{
	IniFile ini;
	ini.SetValue("S", "i", -5);
	ini.SetValue("S", "f", 1.5f);
	ini.SetValue("S", "u", 4294967295u);
	ini.SetValue("S", "s", "text");
	int i = 0;
	float f = 0;
	unsigned u = 0;
	std::string s;
	EXPECT_TRUE(ini.GetValue("S", "i", i));
	EXPECT_TRUE(ini.GetValue("S", "f", f));
	EXPECT_TRUE(ini.GetValue("S", "u", u));
	EXPECT_TRUE(ini.GetValue("S", "s", s));
	EXPECT_EQ(i, -5);
	EXPECT_FLOAT_EQ(f, 1.5f);
	EXPECT_EQ(u, 4294967295u);
	EXPECT_EQ(s, "text");
	EXPECT_FALSE(ini.GetValue("S", "missing", s));
	EXPECT_FALSE(ini.GetValue("Missing", "s", s));
	EXPECT_EQ(s, "text");
}

TEST_F(IniFileTest, DeleteAndRenameSections)
{
	IniFile ini;
	ini.SetValue("A", "k", 1);
	ini.SetValue("B", "k", 2);
	ini.SetValue("C", "k", 3);

	EXPECT_FALSE(ini.RenameKey("A", "C"));
	EXPECT_TRUE(ini.RenameKey("B", "B2"));
	EXPECT_EQ(SectionNames(ini), (std::vector<std::string>{"A", "B2", "C"}));
	int k = 0;
	EXPECT_TRUE(ini.GetValue("B2", "k", k));
	EXPECT_EQ(k, 2);
	EXPECT_FALSE(ini.RenameKey("nope", "other"));
	EXPECT_TRUE(RecentLogContains("Key 'nope' not found."));

	EXPECT_FALSE(ini.DeleteValue("A", "absentkey"));
	EXPECT_TRUE(RecentLogContains("Value 'absentkey' not found in key 'A'."));
	EXPECT_FALSE(ini.DeleteValue("NoSectionHere", "k"));
	EXPECT_TRUE(RecentLogContains("Key 'NoSectionHere' not found when attempting to delete a value."));
	EXPECT_TRUE(ini.DeleteValue("A", "k"));
	EXPECT_FALSE(ini.GetValue("A", "k", k));

	EXPECT_TRUE(ini.DeleteKey("A"));
	EXPECT_FALSE(ini.DeleteKey("A"));
	EXPECT_EQ(SectionNames(ini), (std::vector<std::string>{"B2", "C"}));
}

TEST_F(IniFileTest, SeededRandomValuesRoundTrip)
{
	// Values over a safe alphabet plus the characters XML escapes; blanks at
	// the ends must survive because values are not trimmed.
	const std::string alphabet = "abcXYZ019 _.-&<>\"'";
	std::mt19937 rng(20261217);
	auto randomText = [&](size_t minLen) {
		std::string text;
		const size_t len = minLen + rng() % 12;
		for (size_t i = 0; i < len; ++i)
			text += alphabet[rng() % alphabet.size()];
		return text;
	};

	IniFile ini;
	std::vector<std::tuple<std::string, std::string, std::string>> written;
	for (int i = 0; i < 40; ++i)
	{
		const std::string section = "S" + std::to_string(i % 5);
		const std::string key = "k" + std::to_string(i) + "_" + randomText(1);
		const std::string value = randomText(0);
		ini.SetValue(section, key, value);
		written.emplace_back(section, key, value);
	}
	ASSERT_TRUE(ini.SaveToPath(Vfs("random.ini")));

	IniFile back;
	ASSERT_TRUE(back.LoadFromPath(Vfs("random.ini")));
	for (const auto &[section, key, value] : written)
	{
		std::string read;
		std::string trimmedKey = key;
		while (!trimmedKey.empty() && trimmedKey.back() == ' ')
			trimmedKey.pop_back();
		ASSERT_TRUE(back.GetValue(section, trimmedKey, read)) << key;
		EXPECT_EQ(read, value) << key;
	}
}
