#include "PrefsFixture.h"

#include "ScreenDimensions.h"
#include "ThemeManager.h"

namespace
{
	class ScreenDimensionsTest : public PrefsTest
	{
	protected:
		void SetUp() override
		{
			PrefsTest::SetUp();
			MakePrefs();
			THEME = new ThemeManager;
			THEME->SetCurThemeName("Test");
			g_pLoadedThemeData = new LoadedThemeData;
		}
		void TearDown() override
		{
			ScreenDimensions::SetFixedThemeSize(0, 0);
			ScreenDimensions::SetMenusLetterboxed(false);
			THEME->ClearAllMetrics();
			delete THEME;
			THEME = nullptr;
			PrefsTest::TearDown();
		}

		void LoadTheme(const std::string &metrics, float aspect)
		{
			WriteFile("metrics.ini", metrics);
			g_pLoadedThemeData->iniMetrics.Clear();
			ASSERT_TRUE(g_pLoadedThemeData->iniMetrics.LoadFromPath("/metrics.ini"));
			THEME->ReloadAllMetrics();
			PREFSMAN->m_fDisplayAspectRatio.Set(aspect);
		}
	};
}

TEST_F(ScreenDimensionsTest, LogicalSizeFollowsTheDisplayAspect)
{
	struct Case
	{
		int width, height;
		float aspect;
		float screenWidth, screenHeight;
	};
	const Case cases[] = {
		{854, 480, 16.0f / 9.0f, 854, 481},
		{640, 480, 16.0f / 9.0f, 854, 480},
		{854, 480, 4.0f / 3.0f, 854, 641},
		{854, 480, 0.5625f, 854, 1519},
	};
	for (const Case &c : cases)
	{
		LoadTheme("[Common]\nScreenWidth=" + std::to_string(c.width) + "\nScreenHeight=" +
				std::to_string(c.height) + "\n",
			c.aspect);
		EXPECT_FLOAT_EQ(ScreenDimensions::GetScreenWidth(), c.screenWidth) << c.width << "x" << c.height;
		EXPECT_FLOAT_EQ(ScreenDimensions::GetScreenHeight(), c.screenHeight) << c.width << "x" << c.height;
	}
	EXPECT_EQ(Eval("IsPortraitDisplay()"), "true");
	EXPECT_EQ(Eval("GetScreenAspectRatio()"), "0.5625");
	EXPECT_EQ(Eval("PREFSMAN:GetPreference('ThemeWidth')"), "854");
	EXPECT_EQ(Eval("PREFSMAN:GetPreference('ThemeHeight')"), "1519");

	// Letterboxed menus keep the nominal height on a portrait display.
	LoadTheme("[Common]\nScreenWidth=854\nScreenHeight=480\nPortraitLetterboxMenus=true\n", 0.5625f);
	ScreenDimensions::SetMenusLetterboxed(true);
	EXPECT_FLOAT_EQ(ScreenDimensions::GetScreenHeight(), 480);
	EXPECT_FLOAT_EQ(ScreenDimensions::GetRawScreenHeight(), 1519);
	EXPECT_EQ(Eval("math.abs(GetScreenAspectRatio() - 854 / 480) < 1e-6"), "true");

	ScreenDimensions::SetFixedThemeSize(1280, 720);
	EXPECT_FLOAT_EQ(ScreenDimensions::GetScreenWidth(), 1280);
	EXPECT_FLOAT_EQ(ScreenDimensions::GetRawScreenHeight(), 720);
	EXPECT_EQ(Eval("math.abs(GetThemeAspectRatio() - 1280 / 720) < 1e-6"), "true");
}
