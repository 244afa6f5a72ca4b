#include "ThemeTestFixture.h"

#include "RecentLogLines.h"
#include "ScreenDimensions.h"
#include "TestSupport.h"

class LogicalScreenSizeTest : public ThemeFixture
{
protected:
	int Global(const std::string &name) { return std::stoi(Eval(name)); }
};

TEST_F(LogicalScreenSizeTest, LogicalSizeFollowsThemeAndDisplay)
{
	struct Case
	{
		const char *size; // "Common" metrics written into the theme, or "" for the fixture's 854x480
		float aspect;
		int width, height, centerY, aspectScale;
	};
	const Case cases[] = {
		{"", 16.0f / 9.0f, 854, 481, 240, 0},
		{"", 4.0f / 3.0f, 854, 641, 320, 0},
		{"", 0.5625f, 854, 1519, 759, 0},
		// Not above 0 counts as 16/9.
		{"", 0.0f, 854, 481, 240, 0},
		{"", -1.0f, 854, 481, 240, 0},
		// Last: the theme keeps this size from here on.
		{"ScreenWidth=640\nScreenHeight=480\n", 16.0f / 9.0f, 854, 480, 240, 1},
	};
	for (const Case &c : cases)
	{
		if (*c.size != '\0')
			WriteThemeFile("Themes/Child/metrics.ini", std::string("[Common]\n") + c.size);
		m_aspect.Set(c.aspect);
		THEME->SwitchThemeAndLanguage("Child", "en", false, true);
		EXPECT_EQ(Global("SCREEN_WIDTH"), c.width) << c.aspect;
		EXPECT_EQ(Global("SCREEN_HEIGHT"), c.height) << c.aspect;
		EXPECT_EQ(Global("SCREEN_CENTER_X"), c.width / 2) << c.aspect;
		EXPECT_EQ(Global("SCREEN_CENTER_Y"), c.centerY) << c.aspect;
		EXPECT_EQ(Global("ASPECT_SCALE_FACTOR"), c.aspectScale) << c.aspect;
		EXPECT_FLOAT_EQ(m_display.GetCenteringAspect(), 0.0f);
	}
}

TEST_F(LogicalScreenSizeTest, PortraitMenusLetterboxed)
{
	WriteThemeFile("Themes/Child/metrics.ini", "[Common]\nPortraitLetterboxMenus=true\n");
	m_aspect.Set(0.5625f);
	Load("Child");
	ScreenDimensions::SetMenusLetterboxed(true);
	EXPECT_TRUE(ScreenDimensions::AreMenusLetterboxed());
	EXPECT_FLOAT_EQ(ScreenDimensions::GetScreenHeight(), 480.0f);
	EXPECT_FLOAT_EQ(ScreenDimensions::GetRawScreenHeight(), 1519.0f);
	// The landscape area of a letterboxed menu: width over the nominal height.
	EXPECT_EQ(Eval("string.format('%.4f', GetScreenAspectRatio())"), "1.7792");
	ScreenDimensions::SetMenusLetterboxed(false);
	EXPECT_EQ(Eval("IsPortraitDisplay()"), "true");
}

TEST_F(LogicalScreenSizeTest, FixedSizeForcesItsAspect)
{
	m_aspect.Set(4.0f / 3.0f);
	Load("Fixed");
	EXPECT_TRUE(ScreenDimensions::HasFixedThemeSize());
	EXPECT_EQ(Global("SCREEN_WIDTH"), 1280);
	EXPECT_EQ(Global("SCREEN_HEIGHT"), 720);
	EXPECT_FLOAT_EQ(m_display.GetCenteringAspect(), 1280.0f / 720.0f);
}

TEST_F(LogicalScreenSizeTest, WindowAndScreenCoordinates)
{
	Load("Child");
	m_display.m_rect = RectI{100, 0, 100 + 854 * 2, 481 * 2};
	float x = 100 + 427 * 2, y = 240 * 2;
	ScreenDimensions::WindowToScreen(x, y);
	EXPECT_FLOAT_EQ(x, 427);
	EXPECT_FLOAT_EQ(y, 240);
	ScreenDimensions::ScreenToWindow(x, y);
	EXPECT_FLOAT_EQ(x, 100 + 427 * 2);
	EXPECT_FLOAT_EQ(y, 240 * 2);
}

TEST_F(LogicalScreenSizeTest, ThemeWidthPreferenceReadsButRefusesToBeSet)
{
	Load("Child");
	IPreference *width = IPreference::FindByName("ThemeWidth");
	ASSERT_NE(width, nullptr);
	EXPECT_EQ(width->ToString(), "854");
	EXPECT_TRUE(width->IsImmutable());
	EXPECT_TRUE(width->IsNotSaved());
	width->FromString("100");
	EXPECT_EQ(width->ToString(), "854");
}

// A theme size that is not a finite number above 0 counts as absent: the base
// theme's value stands in, with one warning per load, and the sizes stay whole.
TEST_F(LogicalScreenSizeTest, UnusableThemeSizeTakesTheBaseThemesWithOneWarning)
{
	struct Case
	{
		const char *metrics; // the child theme's "Common" section
		int width, height;   // on a 16:9 display, the base theme being 854x480
	};
	const Case cases[] = {
		{"ScreenWidth=854\nScreenHeight=0\n", 854, 481},
		{"ScreenWidth=854\nScreenHeight=-480\n", 854, 481},
		{"ScreenWidth=854\nScreenHeight=0/0\n", 854, 481},
		{"ScreenWidth=854\nScreenHeight=math.huge\n", 854, 481},
		{"ScreenWidth=-math.huge\nScreenHeight=480\n", 854, 481},
		{"ScreenWidth=0\nScreenHeight=0\n", 854, 481},
		{"ScreenWidth=\"wide\"\nScreenHeight=480\n", 854, 481},
	};
	m_aspect.Set(16.0f / 9.0f);
	for (const Case &c : cases)
	{
		WriteThemeFile("Themes/Child/metrics.ini", std::string("[Common]\n") + c.metrics);
		TestSupport::RecentLogLines log;
		THEME->SwitchThemeAndLanguage("Child", "en", false, true);
		EXPECT_EQ(Global("SCREEN_WIDTH"), c.width) << c.metrics;
		EXPECT_EQ(Global("SCREEN_HEIGHT"), c.height) << c.metrics;
		EXPECT_EQ(Global("ASPECT_SCALE_FACTOR"), 0) << c.metrics;
		EXPECT_EQ(log.Count("not a size above 0"), 1) << c.metrics;
	}
}

TEST_F(LogicalScreenSizeTest, MissingEverywhereMeans640By480)
{
	// Neither the theme nor the base theme names a size: 640x480, widened to 16:9.
	WriteThemeFile("Themes/_fallback/metrics.ini", "[Common]\nScreenWidth=0\n");
	WriteThemeFile("Themes/Child/metrics.ini", "[Common]\n");
	m_aspect.Set(16.0f / 9.0f);
	TestSupport::RecentLogLines log;
	THEME->SwitchThemeAndLanguage("Child", "en", false, true);
	EXPECT_EQ(Global("SCREEN_WIDTH"), 854);
	EXPECT_EQ(Global("SCREEN_HEIGHT"), 480);
	EXPECT_EQ(log.Count("not a size above 0"), 1);
}

TEST_F(LogicalScreenSizeTest, ReproducerThemeWithNegativeHeightLoads)
{
	// The reproducer's "====" line stands where the theme's [Common] section begins.
	std::string text = TestSupport::ReadOsFile(KORR_TEST_FIXTURES "/repro/metrics_negative_screen_height.txt");
	const size_t at = text.find("====");
	ASSERT_NE(at, std::string::npos);
	text.replace(at, 4, "[Common]");
	WriteThemeFile("Themes/Child/metrics.ini", text);
	m_aspect.Set(16.0f / 9.0f);
	TestSupport::RecentLogLines log;
	THEME->SwitchThemeAndLanguage("Child", "en", false, true);
	EXPECT_EQ(Global("SCREEN_WIDTH"), 854);
	EXPECT_EQ(Global("SCREEN_HEIGHT"), 481);
	EXPECT_EQ(log.Count("not a size above 0"), 1);
	EXPECT_FLOAT_EQ(ScreenDimensions::GetRawScreenHeight(), 481.0f);
}
