#include "ThemeTestFixture.h"

#include "FatalErrorCapture.h"

class ElementPathTest : public ThemeFixture
{
protected:
	void SetUp() override
	{
		ThemeFixture::SetUp();
		Load("Child");
	}
};

TEST_F(ElementPathTest, ResolvesByCategoryGroupAndElement)
{
	struct Case
	{
		ThemeElementCategory category;
		const char *group, *element, *expected;
	};
	const Case cases[] = {
		{EC_GRAPHICS, "ScreenFoo", "bar", "/Themes/Child/Graphics/ScreenFoo bar.png"},
		// A dot names one file exactly, so "barrel.png" is not listed.
		{EC_GRAPHICS, "", "bar.png", "/Themes/Child/Graphics/bar.png"},
		{EC_BGANIMATIONS, "ScreenFoo", "in", "/Themes/Child/BGAnimations/ScreenFoo in/default.lua"},
		{EC_BGANIMATIONS, "ScreenFoo", "out", "/Themes/Child/BGAnimations/ScreenFoo out"},
		// Found through the "Fallback" group of ScreenFoo.
		{EC_GRAPHICS, "ScreenFoo", "inherited", "/Themes/Child/Graphics/ScreenBase inherited.png"},
		{EC_GRAPHICS, "ScreenFoo", "flag", "/Themes/Child/Graphics/ScreenFoo flag (lang en).png"},
	};
	for (const Case &c : cases)
		EXPECT_EQ(THEME->GetElementPath(c.category, c.group, c.element, true), c.expected)
			<< c.group << " " << c.element;
	EXPECT_EQ(ScriptedDialogAnswers().size(), 0u);
}

TEST_F(ElementPathTest, FolderWithoutDefaultIsNoFont)
{
	ThemeManager::PathInfo info;
	EXPECT_FALSE(THEME->GetPathInfo(info, EC_FONTS, "ScreenFoo", "in", true));
}

TEST_F(ElementPathTest, LanguageMarkerChoosesTheFile)
{
	THEME->SetActiveLanguage("ja");
	THEME->ClearThemePathCache();
	EXPECT_EQ(THEME->GetPathG("ScreenFoo", "flag"), "/Themes/Child/Graphics/ScreenFoo flag (lang ja).png");
	THEME->SetActiveLanguage("de");
	THEME->ClearThemePathCache();
	EXPECT_EQ(THEME->GetPathG("ScreenFoo", "flag"), "/Themes/Child/Graphics/ScreenFoo flag (lang en).png");
}

TEST_F(ElementPathTest, AmbiguousMatchesAreReportedAndTheFirstWins)
{
	const std::string twice = THEME->GetPathG("ScreenFoo", "twice");
	ASSERT_EQ(Dialogs().size(), 1u);
	EXPECT_NE(Dialogs()[0].sMessage.find("There is more than one theme element that matches "
					     "'Child/Graphics/ScreenFoo twice'"),
		std::string::npos);
	EXPECT_FALSE(twice.empty());
	// "barrel.png" begins with the stem "bar" too.
	THEME->GetPathG("", "bar");
	EXPECT_EQ(Dialogs().size(), 2u);
}

TEST_F(ElementPathTest, RedirectNamesTheGroupAndElementItLeadsTo)
{
	ThemeManager::PathInfo info;
	ASSERT_TRUE(THEME->GetPathInfo(info, EC_GRAPHICS, "ScreenFoo", "redirect"));
	EXPECT_EQ(info.sResolvedPath, "/Themes/Child/Graphics/Common fallback banner.png");
	EXPECT_EQ(info.sMatchGroup, "Common");
	EXPECT_EQ(info.sMatchElement, "fallback banner");
}

TEST_F(ElementPathTest, CyclicRedirectsEndAsNotFound)
{
	for (const char *element : {"self", "ping"})
	{
		ThemeManager::PathInfo info;
		EXPECT_FALSE(THEME->GetPathInfo(info, EC_GRAPHICS, "ScreenFoo", element, true)) << element;
		EXPECT_TRUE(info.sResolvedPath.empty());
	}
	EXPECT_EQ(CountLogLines("Infinite recursion looking up theme element"), 2);
}

TEST_F(ElementPathTest, OptionalMissIsCachedAndNeverAsked)
{
	const int before = ScriptedDialogCount();
	EXPECT_EQ(THEME->GetPathG("ScreenFoo", "absent", true), "");
	// The file appears, but the cached miss answers; no dialog either.
	WriteThemeFile("Themes/Child/Graphics/ScreenFoo absent.png", "");
	EXPECT_EQ(THEME->GetPathG("ScreenFoo", "absent"), "");
	EXPECT_EQ(ScriptedDialogCount(), before);
	EXPECT_TRUE(LogContains("Theme element not found and not optional"));
}

TEST_F(ElementPathTest, IgnoredMissingElementBecomesMissing)
{
	ScriptedDialogAnswers() = {DialogAnswer_Ignore};
	EXPECT_EQ(THEME->GetPathG("ScreenFoo", "nowhere"), "/Themes/_fallback/Graphics/_missing.png");
}

TEST_F(ElementPathTest, RetryFindsAFileWrittenMeanwhile)
{
	THEME->GetPathG("ScreenFoo", "bar"); // caches the folder's listing
	TestSupport::WriteOsFile(m_dir / "Themes/Child/Graphics/ScreenFoo later.png", "");
	ScriptedDialogAnswers() = {DialogAnswer_Retry};
	EXPECT_EQ(THEME->GetPathG("ScreenFoo", "later"), "/Themes/Child/Graphics/ScreenFoo later.png");
	EXPECT_TRUE(ScriptedDialogAnswers().empty());
}

TEST_F(ElementPathTest, MissingOtherElementEndsTheProgram)
{
	EXPECT_EXIT(
		{
			TestSupport::ReportFatalErrorsOnStderr();
			THEME->GetPathO("ScreenFoo", "nowhere");
		},
		::testing::ExitedWithCode(1), "Theme element \"Other/ScreenFoo nowhere\" could not be found");
}

TEST_F(ElementPathTest, MissingMissingIsFatal)
{
	EXPECT_EXIT(
		{
			TestSupport::ReportFatalErrorsOnStderr();
			THEME->GetPathS("ScreenFoo", "nowhere");
		},
		::testing::ExitedWithCode(1), "\"_missing\" isn't present in \"Themes/_fallback/Sounds\"");
}
