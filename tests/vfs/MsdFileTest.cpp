#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MsdFile.h"

namespace
{
	using Values = std::vector<std::vector<std::string>>;

	Values Parse(const std::string &text, bool unescape)
	{
		MsdFile msd;
		msd.LoadFromString(text, unescape);
		Values values;
		for (unsigned i = 0; i < msd.GetNumValues(); ++i)
			values.push_back(msd.GetValue(i));
		return values;
	}

	struct MsdCase
	{
		const char *name;
		std::string text;
		bool unescape;
		Values expected;
	};
} // namespace

TEST(MsdFile, ParsesTagFilesAsExistingSongsNeed)
{
	const MsdCase cases[] = {
	    {"simple tag", "#TITLE:Foo;", true, {{"TITLE", "Foo"}}},
	    {"several params", "#A:b:c;", true, {{"A", "b", "c"}}},
	    {"tag only", "#A;", true, {{"A"}}},
	    {"hash then semicolon", "#;", true, {{""}}},
	    {"empty params kept", "#A:::;", true, {{"A", "", "", ""}}},
	    {"blanks kept", "#A : b ;", true, {{"A ", " b "}}},
	    {"missing semicolon before line-initial hash",
	     "#A:b  \r\n  \t#C:d;",
	     true,
	     {{"A", "b"}, {"C", "d"}}},
	    {"missing semicolon, trailing blank lines trimmed", "#A:x\n\n#B;", true, {{"A", "x"}, {"B"}}},
	    {"mid-line hash is text", "#A:word #x;", true, {{"A", "word #x"}}},
	    {"two hashes in a row", "##B:c;", true, {{""}, {"B", "c"}}},
	    {"comment keeps line break", "#A:b// note\nc;", true, {{"A", "b\nc"}}},
	    {"comment outside values", "// #NOT:this;\n#A:b;", true, {{"A", "b"}}},
	    {"comment at end inside value", "#A:b// no line feed", true, {{"A", "b"}}},
	    {"single slash is text", "#A:a/b;", true, {{"A", "a/b"}}},
	    {"escaped semicolon, unescape on", "#A:b\\;c;", true, {{"A", "b;c"}}},
	    {"escaped semicolon, unescape off", "#A:b\\;c;", false, {{"A", "b\\;c"}}},
	    {"escaped other byte", "#A:\\x\\:\\\\;", true, {{"A", "x:\\"}}},
	    {"escaped hash outside value", "\\#A:b;#C;", true, {{"C"}}},
	    {"escaped hash outside value, unescape off", "\\#A:b;", false, {{"A", "b"}}},
	    {"backslash last byte, unescape on", "#A:b\\", true, {{"A", "b"}}},
	    {"backslash last byte, unescape off", "#A:b\\", false, {{"A", "b\\"}}},
	    {"stray text between values", "#A:b;\n junk ; : words\n#C:d;", true, {{"A", "b"}, {"C", "d"}}},
	    {"file ends inside value", "#A:b\r\nc\r\n", true, {{"A", "b\r\nc\r\n"}}},
	    {"hash as last byte", "#A;#", true, {{"A"}, {""}}},
	    {"colon as last byte", "#A:", true, {{"A", ""}}},
	    {"nothing", "", true, {}},
	};
	for (const MsdCase &c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(Parse(c.text, c.unescape), c.expected);
	}
}

TEST(MsdFile, OutOfRangeParamsReadEmpty)
{
	MsdFile msd;
	msd.LoadFromString("#A:b;", true);
	EXPECT_EQ(msd.GetNumParams(0), 2u);
	EXPECT_EQ(msd.GetParam(0, 1), "b");
	EXPECT_EQ(msd.GetParam(0, 2), "");
	EXPECT_EQ(msd.GetParam(1, 0), "");
	EXPECT_EQ(msd.GetNumParams(5), 0u);
}

TEST(MsdFile, ParamsMayHoldZeroBytes)
{
	const std::string text("#A:x\0y;", 7);
	EXPECT_EQ(Parse(text, true), (Values{{"A", std::string("x\0y", 3)}}));
}
