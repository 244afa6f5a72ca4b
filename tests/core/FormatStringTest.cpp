#include "RageUtil.h"

#include <gtest/gtest.h>

TEST(FormatString, EmptyFormatGivesEmptyText)
{
	EXPECT_EQ(FormatString("%s", ""), "");
}

TEST(FormatString, LongExpansionIsNeverCut)
{
	const std::string path(5000, 'p');
	const std::string result = FormatString("/Songs/%s/x.ogg", path.c_str());
	EXPECT_EQ(result.size(), 5000u + 13u);
	EXPECT_EQ(result, "/Songs/" + path + "/x.ogg");
}

TEST(FormatString, ZeroCharacterIsCountedAsOneByte)
{
	const std::string result = FormatString("%c", 0);
	ASSERT_EQ(result.size(), 1u);
	EXPECT_EQ(result[0], '\0');
}

TEST(FormatString, CommonConversions)
{
	EXPECT_EQ(FormatString("%zu %lu %i %.2f %02d", size_t(7), 8ul, -3, 1.005f, 4), "7 8 -3 1.00 04");
}

TEST(GetLocalTime, FillsAndReturnsTheRecord)
{
	struct tm record = {};
	struct tm &returned = GetLocalTime(record);
	EXPECT_EQ(&returned, &record);
	EXPECT_GE(record.tm_year, 125);
}
