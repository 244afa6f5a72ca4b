#include "LocalizedString.h"
#include "RageUtil.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

TEST(DurationText, SecondsForms)
{
	struct Case
	{
		std::string (*format)(float);
		float seconds;
		std::string expected;
	};
	const Case cases[] = {
		{SecondsToMMSSMsMs, 0.0f, "00:00.00"},
		{SecondsToMMSSMsMs, 59.999f, "00:59.99"},
		{SecondsToMMSSMsMs, 61.5f, "01:01.50"},
		{SecondsToMMSSMsMs, 3700.0f, "61:40.00"},
		{SecondsToMSSMsMs, 61.5f, "1:01.50"},
		{SecondsToMMSSMsMsMs, 61.25f, "01:01.250"},
		{SecondsToMMSSMsMsMs, 59.9999f, "00:59.999"},
		{SecondsToHHMMSS, 3725.0f, "01:02:05"},
		{SecondsToMMSS, 3725.0f, "62:05"},
		{SecondsToMSS, 65.9f, "1:05"},
		{SecondsToMSS, -61.5f, "-1:-1"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(c.format(c.seconds), c.expected) << c.seconds;
}

TEST(DurationText, MicrosecondForms)
{
	EXPECT_EQ(MicrosecondsToMMSSMsMsMs(61234567), "01:01.234");
	EXPECT_EQ(MicrosecondsToMMSSMsMs(61234567), "01:01.23");
	EXPECT_EQ(MicrosecondsToMMSSMsMsMs(0), "00:00.000");
	EXPECT_EQ(MicrosecondsToMMSSMsMs(6000000000ull), "100:00.00");
}

TEST(PrettyPercent, TwoDecimalsAndPercentSign)
{
	EXPECT_EQ(PrettyPercent(1, 4), "25.00%");
	EXPECT_EQ(PrettyPercent(1, 3), "33.33%");
	EXPECT_EQ(PrettyPercent(1, 0), "inf%");
	EXPECT_EQ(PrettyPercent(0, 0).back(), '%');
}

namespace
{
	// English ordinal words, as a theme's language file would give them.
	class EnglishOrdinals : public ILocalizedStringImpl
	{
	public:
		static ILocalizedStringImpl *Create() { return new EnglishOrdinals; }
		void Load(const std::string &group, const std::string &name) override
		{
			static const std::map<std::string, std::string> words {
				{"NumPrefix", ""}, {"NumSt", "st"}, {"NumNd", "nd"}, {"NumRd", "rd"}, {"NumTh", "th"}};
			auto it = words.find(name);
			m_sText = group == "RageUtil" && it != words.end() ? it->second : name;
		}
		const std::string &GetText() const override { return m_sText; }

	private:
		std::string m_sText;
	};

	class OrdinalText : public ::testing::Test
	{
	protected:
		void SetUp() override { LocalizedString::SetLocalizerFactory(EnglishOrdinals::Create); }
		void TearDown() override { LocalizedString::SetLocalizerFactory(LocalizedStringImplDefault::Create); }
	};
}

TEST_F(OrdinalText, PicksEnglishSuffixes)
{
	const std::map<int, std::string> cases {
		{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"}, {13, "13th"},
		{21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}, {0, "0th"}, {-1, "-1th"}};
	for (const auto &[n, expected] : cases)
		EXPECT_EQ(FormatNumberAndSuffix(n), expected) << n;
}

TEST(OrdinalTextWithoutTheme, ReadsTheWordNames)
{
	EXPECT_EQ(FormatNumberAndSuffix(2), "NumPrefix2NumNd");
}

TEST(Commify, GroupsIntegerDigitsByThree)
{
	struct Case
	{
		std::string number, separator, point, expected;
	};
	const Case cases[] = {
		{"1000", ",", ".", "1,000"},
		{"1234567", ",", ".", "1,234,567"},
		{"123456", ",", ".", "123,456"},
		{"-1234.5678", ",", ".", "-1,234.5678"},
		{"100", ",", ".", "100"},
		{"12.5", ",", ".", "12.5"},
		{"", ",", ".", ""},
		{".5", ",", ".", ".5"},
		{"-123", ",", ".", "-123"},
		{"1234,5", ".", ",", "1.234,5"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(Commify(c.number, c.separator, c.point), c.expected) << c.number;

	EXPECT_EQ(Commify(-1234567), "-1,234,567");
	EXPECT_EQ(Commify(999), "999");
}

TEST(ValueText, WritesPreferenceForms)
{
	EXPECT_EQ(IntToString(-5), "-5");
	EXPECT_EQ(UnsignedToString(4000000000u), "4000000000");
	EXPECT_EQ(FloatToString(0.5f), "0.500000");
	EXPECT_EQ(BoolToString(true), "1");
	EXPECT_EQ(BoolToString(false), "0");
}

TEST(ParseInt, ReadsLeadingNumberOrGivesDefault)
{
	struct Case
	{
		std::string text;
		int base, defaultValue, expected;
		size_t used; // 0: nothing reported
	};
	const Case cases[] = {
		{"  42xyz", 10, 0, 42, 4},
		{"-17", 10, 0, -17, 3},
		{"0x1F", 16, 0, 31, 4},
		{"2147483647", 10, 0, 2147483647, 10},
		{"abc", 10, 7, 7, 0},
		{"", 10, 3, 3, 0},
		{"99999999999", 10, 5, 5, 0},
		{"-2147483649", 10, 6, 6, 0},
	};
	for (const Case &c : cases)
	{
		size_t used = 0;
		EXPECT_EQ(ParseInt(c.text, &used, c.base, c.defaultValue), c.expected) << c.text;
		EXPECT_EQ(used, c.used) << c.text;
	}
	EXPECT_EQ(ParseLong("99999999999"), 99999999999L);
	EXPECT_EQ(ParseLongLong("-9000000000000000000"), -9000000000000000000LL);
	EXPECT_EQ(ParseLongLong("99999999999999999999", nullptr, 10, 8), 8);
}

using ParseWarnings = WithLog;

TEST_F(ParseWarnings, BadIntegerTextLogsOneWarning)
{
	struct Case
	{
		std::string (*parse)();
		std::string line;
	};
	const Case cases[] = {
		{[] { return IntToString(ParseInt("abc", nullptr, 10, 7)); }, "WARNING: stoi(abc): stoi"},
		{[] { return IntToString(ParseInt("99999999999")); }, "WARNING: stoi(99999999999): stoi"},
		{[] { return std::to_string(ParseLong("x")); }, "WARNING: stol(x): stol"},
		{[] { return std::to_string(ParseLongLong("99999999999999999999")); }, "WARNING: stoll(99999999999999999999): stoll"},
		{[] { return BoolToString(StringToBool("yes")); }, "WARNING: stoi(yes): stoi"},
	};
	testing::internal::CaptureStdout();
	for (const Case &c : cases)
	{
		const int before = CountRecentLinesWith(c.line);
		c.parse();
		EXPECT_EQ(CountRecentLinesWith(c.line), before + 1) << c.line;
	}
	const int before = CountRecentLinesWith("stoi(");
	EXPECT_EQ(ParseInt("  42xyz"), 42);
	EXPECT_TRUE(StringToBool("TRUE"));
	EXPECT_EQ(CountRecentLinesWith("stoi("), before);
	testing::internal::GetCapturedStdout();
}

TEST(ParseInt, KeepsTheCallersErrnoOnSuccess)
{
	errno = EINTR;
	EXPECT_EQ(ParseInt("12"), 12);
	EXPECT_EQ(errno, EINTR);
}

TEST(StringToBool, WordsOrNonZeroNumbers)
{
	struct Case
	{
		std::string text;
		bool expected;
	};
	const Case cases[] = {
		{"TRUE", true}, {"False", false}, {"true ", false}, {"1", true}, {"2", true},
		{" 7", true},   {"0", false},     {"yes", false},   {"", false},
	};
	for (const Case &c : cases)
		EXPECT_EQ(StringToBool(c.text), c.expected) << "'" << c.text << "'";
}

TEST(FromString, ScanLeadingNumbers)
{
	int i = -1;
	EXPECT_TRUE(IntFromString(" 12abc", i));
	EXPECT_EQ(i, 12);
	EXPECT_FALSE(IntFromString("abc", i));
	EXPECT_EQ(i, 0);

	unsigned u = 9;
	EXPECT_TRUE(UnsignedFromString("40", u));
	EXPECT_EQ(u, 40u);
	EXPECT_FALSE(UnsignedFromString("", u));
	EXPECT_EQ(u, 0u);

	bool b = true;
	EXPECT_FALSE(BoolFromString("", b));
	EXPECT_TRUE(b);
	EXPECT_TRUE(BoolFromString("false", b));
	EXPECT_FALSE(b);
}

TEST(ParseFloat, RefusesNonFiniteValues)
{
	EXPECT_FLOAT_EQ(ParseFloat("2.5x"), 2.5f);
	EXPECT_EQ(ParseFloat("x"), 0.0f);
	EXPECT_EQ(ParseFloat("inf"), 0.0f);
	EXPECT_EQ(ParseFloat("1e50"), 0.0f);

	const char *text = "1.25 beats";
	const char *end = nullptr;
	EXPECT_FLOAT_EQ(ParseFloat(text, &end), 1.25f);
	EXPECT_EQ(end, text + 4);
}

TEST(TryParseFloat, NeedsTheWholeText)
{
	float value = -1;
	EXPECT_TRUE(TryParseFloat("1.5", value));
	EXPECT_FLOAT_EQ(value, 1.5f);
	EXPECT_FALSE(TryParseFloat("1.5x", value));
	EXPECT_FLOAT_EQ(value, 1.5f);
	EXPECT_FALSE(TryParseFloat("1.5 ", value));
	EXPECT_FALSE(TryParseFloat("", value));
	EXPECT_FALSE(TryParseFloat("inf", value));
	EXPECT_FALSE(TryParseFloat("nan", value));
}

TEST(TryParseFloat, PrefixFormAcceptsTrailingText)
{
	float value = -1;
	EXPECT_TRUE(TryParseFloatPrefix("2.5 beats", value));
	EXPECT_FLOAT_EQ(value, 2.5f);
	EXPECT_FALSE(TryParseFloatPrefix("beats", value));
	EXPECT_EQ(value, 0.0f);
	value = -1;
	EXPECT_FALSE(TryParseFloatPrefix("nan", value));
	EXPECT_EQ(value, 0.0f);
}
