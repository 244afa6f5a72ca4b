#include "RageColor.h"

#include <gtest/gtest.h>

TEST(RageColor, ReadsNumberAndHexText)
{
	const struct
	{
		const char *text;
		bool ok;
		RageColor color;
	} cases[] = {
		{"1,0,0", true, {1, 0, 0, 1}},
		{"0.5,0.5,0.5,0.5", true, {0.5f, 0.5f, 0.5f, 0.5f}},
		{"1, 0, 0", true, {1, 0, 0, 1}},
		{"1 ,0,0", false, {}},
		{"#ff0000", true, {1, 0, 0, 1}},
		{"#FF000080", true, {1, 0, 0, 128 / 255.0f}},
		{"#000", false, {}},
		{"red", false, {}},
		{"1,2", false, {}},
		{"", false, {}},
	};
	for (const auto &c : cases)
	{
		RageColor color(0.25f, 0.25f, 0.25f, 0.25f);
		EXPECT_EQ(color.FromString(c.text), c.ok) << c.text;
		if (c.ok)
			EXPECT_EQ(color, c.color) << c.text;
		else
			EXPECT_EQ(color, RageColor(0.25f, 0.25f, 0.25f, 0.25f)) << c.text;
	}
}

TEST(RageColor, WritesCanonicalHexText)
{
	EXPECT_EQ(RageColor(2, -1, 0.5f, 1).ToHexString(), "#FF0080");
	EXPECT_EQ(RageColor(0, 0, 0, 0.5f).ToHexString(), "#00000080");
	EXPECT_EQ(RageColor(0, 0, 0, -3).ToHexString(), "#00000000");
	EXPECT_EQ(RageColor(0, 0, 0, 7).ToHexString(), "#000000");

	const std::pair<const char *, const char *> normalized[] = {
		{"1,0,0", "#FF0000"}, {"1,0,0,0.5", "#FF000080"}, {"#ff000080", "#FF000080"},
		{"#FF0000FF", "#FF0000"}, {"red", ""}, {"", ""},
	};
	for (const auto &[in, out] : normalized)
		EXPECT_EQ(NormalizeColorString(in), out) << in;
}

TEST(RageColor, LerpDoesNotClamp)
{
	RageColor out;
	LerpColor(out, RageColor(0, 0, 0, 1), RageColor(1, 0, 0, 1), 2);
	EXPECT_EQ(out, RageColor(2, 0, 0, 1));
}
