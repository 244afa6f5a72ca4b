#include "Preference.h"

#include <gtest/gtest.h>

#include <string>

TEST(Preference, StartsAtDefaultAndIsFoundByNameWithoutCase)
{
	Preference<std::string> theme("Theme", "Rainbow");
	EXPECT_EQ(theme.Get(), "Rainbow");
	EXPECT_EQ(IPreference::FindByName("thEMe"), &theme);
	EXPECT_EQ(IPreference::FindByName("Them"), nullptr);
	EXPECT_EQ(IPreference::FindByName("Themes"), nullptr);
}

TEST(Preference, LeavesTheListWhenDestroyed)
{
	{
		Preference<int> temporary("TemporaryPreference", 3);
		EXPECT_NE(IPreference::FindByName("TemporaryPreference"), nullptr);
	}
	EXPECT_EQ(IPreference::FindByName("TemporaryPreference"), nullptr);
}

TEST(Preference, ReadsTextOrFallsBackToDefault)
{
	Preference<bool> flag("TestFlag", true);
	Preference<int> count("TestCount", 4);
	Preference<float> scale("TestScale", 1.5f);
	Preference<unsigned> size("TestSize", 2u);

	struct Case
	{
		IPreference &preference;
		std::string text, expected;
	};
	const Case cases[] = {
		{flag, "", "1"},        {flag, "TRUE", "1"},      {flag, "2", "1"},        {flag, "abc", "0"},
		{count, "12abc", "12"}, {count, "abc", "4"},      {scale, "0.5", "0.500000"},
		{scale, "nan", "1.500000"}, {scale, "inf", "1.500000"}, {size, "40", "40"}, {size, "x", "2"},
	};
	for (const Case &c : cases)
	{
		c.preference.FromString(c.text);
		EXPECT_EQ(c.preference.ToString(), c.expected) << c.preference.GetName() << " from '" << c.text << "'";
	}
}

TEST(Preference, DefaultsChangeOnlyFromReadableText)
{
	Preference<int> count("TestDefaultCount", 4);
	count.Set(1);
	EXPECT_FALSE(count.SetDefaultFromString("x"));
	count.LoadDefault();
	EXPECT_EQ(count.Get(), 4);

	EXPECT_TRUE(count.SetDefaultFromString("9"));
	count.Set(1);
	IPreference::LoadAllDefaults();
	EXPECT_EQ(count.Get(), 9);
}

TEST(Preference, KindSetsFlags)
{
	Preference<int> normal("TestKindNormal", 0);
	Preference<int> width("TestKindWidth", 0, nullptr, EphemeralImmutable);
	Preference<int> alias("TestKindAlias", 0, nullptr, Alias);
	EXPECT_FALSE(normal.IsNotSaved());
	EXPECT_FALSE(normal.IsImmutable());
	EXPECT_TRUE(width.IsNotSaved());
	EXPECT_TRUE(width.IsImmutable());
	EXPECT_TRUE(alias.IsNotSaved());
	EXPECT_FALSE(alias.IsImmutable());
}

TEST(Preference, ValidatorRunsAfterReading)
{
	Preference<int> clamped("TestClamped", 5, [](int &value) {
		if (value > 10)
			value = 10;
	});
	clamped.FromString("50");
	EXPECT_EQ(clamped.Get(), 10);
}
