#include "RageUnicode.h"

#include <gtest/gtest.h>

namespace
{
	struct WideCase
	{
		std::string bytes;
		std::wstring wide;
	};

	struct StrictCase
	{
		std::string bytes;
		bool ok;
		wchar_t codePoint; // when ok
		size_t posAfter;
	};
}

TEST(Utf8ToWide, DecodesLaxlyAndReplacesCutSequences)
{
	const WideCase cases[] = {
		{"a\xC3\xA9", {0x61, 0xE9}},
		{"\xC3", {0xFFFD}},
		{"a\xE3\x81", {0x61, 0xFFFD}},
		{"\xA9", {0x29}},
		{"\xFF", {0x7F}},
		{"\xC3\x41", {0xC1}},
		{"", {}},
	};
	for (const auto &c : cases)
		EXPECT_EQ(Utf8ToWide(c.bytes), c.wide) << c.bytes;
}

TEST(Utf8DecodeStrict, RefusesBadFormsAndKeepsSurrogates)
{
	const StrictCase cases[] = {
		{"A", true, 0x41, 1},
		{"\xC3\xA9", true, 0xE9, 2},
		{"\xC0\x80", false, 0, 2},
		{"\xE0\x80\x80", false, 0, 3},
		{"\xEF\xBF\xBF", false, 0, 3},
		{"\xEF\xBF\xBE", false, 0, 3},
		{"\xC3\x41", false, 0, 1},
		{"\x80", false, 0, 1},
		{"\xED\xA0\x80", true, 0xD800, 3},
		{"\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
		{"\xE3\x81", false, 0, 2},
	};
	for (const auto &c : cases)
	{
		size_t pos = 0;
		wchar_t cp = 0;
		EXPECT_EQ(Utf8DecodeStrict(c.bytes, pos, cp), c.ok) << c.bytes;
		EXPECT_EQ(pos, c.posAfter) << c.bytes;
		if (c.ok)
		{
			EXPECT_EQ(cp, c.codePoint);
		}
	}
}

TEST(Utf8Validation, ValidatesAndRepairs)
{
	EXPECT_TRUE(IsValidUtf8(""));
	EXPECT_TRUE(IsValidUtf8("a\xC3\xA9"));
	EXPECT_FALSE(IsValidUtf8("\xFF"));
	EXPECT_EQ(Utf8FirstCodePoint(""), INVALID_CHAR);
	EXPECT_EQ(Utf8FirstCodePoint("\xC3\xA9x"), 0xE9);

	std::string text = "a\xC3\x41" "b\xFF";
	ReplaceInvalidUtf8(text);
	EXPECT_EQ(text, "a\xEF\xBF\xBD" "Ab\xEF\xBF\xBD");
}

TEST(AppendUtf8, EncodesEveryLength)
{
	const struct
	{
		wchar_t codePoint;
		std::string bytes;
	} cases[] = {
		{0x41, "A"},
		{0xE9, "\xC3\xA9"},
		{0x3042, "\xE3\x81\x82"},
		{0x10FFFF, "\xF4\x8F\xBF\xBF"},
		{0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(CodePointToUtf8(c.codePoint), c.bytes);
	EXPECT_EQ(WideToUtf8(std::wstring{0x61, 0xE9}), "a\xC3\xA9");
}

TEST(Utf8SequenceLength, FollowsTheLeadByte)
{
	const std::pair<unsigned char, int> cases[] = {{0x41, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
	                                               {0xF0, 4}, {0xF8, 5}, {0xFC, 6}, {0xFD, 6}, {0xFE, 1}, {0xFF, 1}};
	for (const auto &[lead, length] : cases)
		EXPECT_EQ(Utf8SequenceLength(lead), length) << int(lead);
}

TEST(CaseTables, CoverAsciiAndLatin1Only)
{
	EXPECT_EQ(UpperCaseTable['a'], 'A');
	EXPECT_EQ(UpperCaseTable[0xE0], 0xC0);
	EXPECT_EQ(UpperCaseTable[0xFE], 0xDE);
	EXPECT_EQ(UpperCaseTable[0xF7], 0xF7);
	EXPECT_EQ(UpperCaseTable[0xFF], 0xFF);
	EXPECT_EQ(LowerCaseTable['Z'], 'z');
	EXPECT_EQ(LowerCaseTable[0xD6], 0xF6);
	EXPECT_EQ(LowerCaseTable[0xD7], 0xD7);
	EXPECT_EQ(LowerCaseTable['a'], 'a');
}

TEST(CaseChanges, UseTheTables)
{
	EXPECT_EQ(CapitalizeFirstLetter("\xC3\xA9" "clair"), "\xC3\x89" "clair");
	EXPECT_EQ(CapitalizeFirstLetter("1st"), "1st");
	EXPECT_EQ(CapitalizeFirstLetter(""), "");

	std::string text = "\xC3\x80" "B";
	LowerCaseUtf8InPlace(text.data(), text.size());
	EXPECT_EQ(text, "\xC3\xA0" "b");
	UpperCaseUtf8InPlace(text.data(), text.size());
	EXPECT_EQ(text, "\xC3\x80" "B");

	std::wstring wide = {0x101, -5, 0xFF, 'q', 0xE9};
	UpperCaseWide(wide.data(), wide.size());
	EXPECT_EQ(wide, (std::wstring{0x101, -5, 0xFF, 'Q', 0xC9}));
	LowerCaseWide(wide.data(), wide.size());
	EXPECT_EQ(wide, (std::wstring{0x101, -5, 0xFF, 'q', 0xE9}));
}

TEST(CaseChanges, ReplacementOfAnotherLengthLeavesTheBytes)
{
	// The lax decoder reads the overlong C1 A1 as 'a'; its capital is one byte, so the
	// two bytes stay as they are (with a warning).
	std::string overlong = "\xC1\xA1";
	UpperCaseUtf8InPlace(overlong.data(), overlong.size());
	EXPECT_EQ(overlong, "\xC1\xA1");
	// C3 21 reads as U+00E1, whose capital has two bytes too: overwritten.
	std::string lax = "\xC3\x21";
	UpperCaseUtf8InPlace(lax.data(), lax.size());
	EXPECT_EQ(lax, "\xC3\x81");
}

TEST(StripUtf8Bom, RemovesOnlyOneLeadingMark)
{
	std::string text = "\xEF\xBB\xBF\xEF\xBB\xBFx";
	StripUtf8Bom(text);
	EXPECT_EQ(text, "\xEF\xBB\xBFx");
	std::string middle = "x\xEF\xBB\xBF";
	StripUtf8Bom(middle);
	EXPECT_EQ(middle, "x\xEF\xBB\xBF");
}

TEST(SanitizeFileName, KeepsPlainAscii)
{
	std::string text = "a:b\"c/\xC3\xA9~";
	SanitizeFileName(text);
	EXPECT_EQ(text, "a_b'c__" "_");
}

TEST(Entities, NamedDecodeAndEncode)
{
	const std::map<std::string, std::string> named = {{"amp", "&"}, {"lt", "<"}};
	const struct
	{
		std::string in, out;
	} cases[] = {
		{"a &AMP; b &lt;&gt;", "a & b <&gt;"},
		{"a & b", "a & b"},
		{"&&lt;", "&<"},
		{"x &unknown; y", "x &unknown; y"},
		{"", ""},
	};
	for (const auto &c : cases)
	{
		std::string text = c.in;
		DecodeNamedEntities(text, named);
		EXPECT_EQ(text, c.out) << c.in;
	}

	std::string text = "a<b&c";
	EncodeNamedEntities(text, {{'<', "lt"}, {'&', "amp"}});
	EXPECT_EQ(text, "a&lt;b&amp;c");
}

TEST(Entities, NumericDecode)
{
	const struct
	{
		std::string in, out;
	} cases[] = {
		{"&#65;&x42;", "AB"},
		{"&x42;&#65;", "&x42;A"},
		{"&#128512;", "\xEF\xBF\xBD"},
		{"&#;", "&#;"},
		{"&#65", "&#65"},
		{"&#x41;", "&#x41;"},
		{"&x3042;", "\xE3\x81\x82"},
	};
	for (const auto &c : cases)
	{
		std::string text = c.in;
		DecodeNumericEntities(text);
		EXPECT_EQ(text, c.out) << c.in;
	}
}

TEST(DescribeCodePoint, ShowsAsciiCharacters)
{
	EXPECT_EQ(DescribeCodePoint(0x41), "U+0041 ('A')");
	EXPECT_EQ(DescribeCodePoint(0x3042), "U+3042");
}
