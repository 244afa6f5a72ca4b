#include <gtest/gtest.h>

#include <string>

#include "GlyphAliases.h"

TEST(GlyphAliases, MarkersBecomeTheirCharacters)
{
	struct Case
	{
		const char *szIn;
		const char *szOut;
	} cases[] = {
		{"&up;", "\xEE\x80\x80"},
		{"&Up;&UP;", "\xEE\x80\x80\xEE\x80\x80"},
		{"&auxback;", "\xEE\x80\xAE"},
		{"&default;", "\xEF\xA3\xBF"},
		{"&nope;", "&nope;"},
		{"A & B", "A & B"},
		{"&up", "&up"},
		{"&&up;", "&\xEE\x80\x80"},
		{"&#65;&x41;", "AA"},
		{"&#70000;", "\xEF\xBF\xBD"},
		{"&#;&x;", "&#;&x;"},
		{"&#65", "&#65"},
	};
	for (const Case &c : cases)
	{
		std::string s = c.szIn;
		GlyphAliases::ReplaceMarkers(s);
		EXPECT_EQ(s, c.szOut) << c.szIn;
	}
}

TEST(GlyphAliases, LookUpIgnoresTheCaseOfLetters)
{
	uint32_t iCodePoint = 0;
	ASSERT_TRUE(GlyphAliases::LookUp("START", iCodePoint));
	EXPECT_EQ(iCodePoint, 0xE00Du);
	ASSERT_TRUE(GlyphAliases::LookUp("select", iCodePoint));
	EXPECT_EQ(iCodePoint, 0xE013u);
	EXPECT_FALSE(GlyphAliases::LookUp("nope", iCodePoint));
}
