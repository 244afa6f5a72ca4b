#include <gtest/gtest.h>

#include <cmath>

#include "RageUtil_TimeAndLists.h"
#include "FatalErrorCapture.h"
#include "RecentLogLines.h"

TEST(TimeStringToSeconds, ReadsHoursMinutesAndSeconds)
{
	struct Case
	{
		const char *text;
		float seconds;
		int warnings; // from unreadable hour or minute pieces
	};
	const Case cases[] = {
		{"1:02:03.5", 3723.5f, 0},
		{"2:30", 150, 0},
		{"45.25", 45.25f, 0},
		{"", 0, 0},
		{"1:2:3:4", 3723, 0},     // pieces after the third are ignored
		{":30", 30, 1},           // empty minutes warn
		{"x:10", 10, 1},
		{"inf", 0, 0},            // a seconds value that is not finite counts as 0
		{"nan", 0, 0},
		{"1:00:abc", 3600, 0},    // unreadable seconds give 0 without a word
		{"600000:00:00", 2160000000.0f, 0}, // beyond 32-bit hours times 3600
	};
	TestSupport::EnsureLog();
	for (const Case &c : cases)
	{
		TestSupport::RecentLogLines log;
		EXPECT_FLOAT_EQ(TimeStringToSeconds(c.text), c.seconds) << c.text;
		EXPECT_EQ(log.Count("WARNING: stoi("), c.warnings) << c.text;
	}
}

TEST(JoinInts, PrintsAndJoins)
{
	EXPECT_EQ(JoinInts({1, -2, 3}, ","), "1,-2,3");
	EXPECT_EQ(JoinInts({}, ","), "");
	EXPECT_EQ(JoinInts({7}, ", "), "7");
}

TEST(DropPointsFarFromLine, KeepsOnlyPointsStrictlyWithinTolerance)
{
	std::vector<std::pair<float, float>> points = {{0, 0}, {1, 1.02f}, {2, 2.5f}, {3, 3.0f}};
	DropPointsFarFromLine(points, 1, 0, 0.025f);
	EXPECT_EQ(points, (std::vector<std::pair<float, float>>{{0, 0}, {1, 1.02f}, {3, 3.0f}}));

	// Exactly at the tolerance goes; so does a distance that is not a number.
	std::vector<std::pair<float, float>> edge = {{0, 0.5f}, {0, NAN}, {0, 0.25f}};
	DropPointsFarFromLine(edge, 0, 0, 0.5f);
	EXPECT_EQ(edge, (std::vector<std::pair<float, float>>{{0, 0.25f}}));
}

TEST(TextMatchesEncodings, AcceptsWhatANamedEncodingAccepts)
{
	struct Case
	{
		const char *text;
		const char *encodings;
		bool matches;
	};
	const Case cases[] = {
		{"", "utf-8,english", true},
		{"", "latin1", true}, // the list is not looked at
		{"caf\xC3\xA9", "utf-8,english", true},
		{"\xE9", "utf-8,english", false},
		{"abc", "english,japanese,korean", false},
		{"abc", ",,utf-8,", true},
		{"abc", "utf-8,latin1", true}, // accepted before the bad name is reached
		{"abc", "", false},
	};
	for (const Case &c : cases)
		EXPECT_EQ(TextMatchesEncodings(c.text, c.encodings), c.matches) << c.encodings;
}

TEST(TextMatchesEncodingsDeathTest, UnknownNameIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT((TestSupport::ReportFatalErrorsOnStderr(), TextMatchesEncodings("\xE9", "utf-8,latin1")),
	            testing::ExitedWithCode(1), "Unexpected conversion string \"latin1\" \\(string \"");
	// Names compare exactly.
	EXPECT_EXIT((TestSupport::ReportFatalErrorsOnStderr(), TextMatchesEncodings("abc", "UTF-8")),
	            testing::ExitedWithCode(1), "Unexpected conversion string \"UTF-8\"");
}
