#include "PrefsFixture.h"

#include "GamePreferences.h"

namespace
{
	class PrefsLuaTest : public PrefsTest
	{
	protected:
		void SetUp() override
		{
			PrefsTest::SetUp();
			MakePrefs();
		}
	};
}

TEST_F(PrefsLuaTest, GetPreferenceFindsNamesWithoutCaseInTheirLuaForm)
{
	EXPECT_EQ(Eval("PREFSMAN:GetPreference('backgroundfitmode')"), "BackgroundFitMode_CoverPreserve");
	EXPECT_EQ(Eval("PREFSMAN:GetPreference('SongsPerPlay')"), "3");
	EXPECT_EQ(Eval("PREFSMAN:GetPreference('DefaultTheme')"), "Korrindale");
	EXPECT_EQ(Eval("PREFSMAN:GetPreference('Windowed')"), "true");
	EXPECT_EQ(Eval("PREFSMAN:GetPreference('AutoPlay')"), "PlayerController_Human");
}

TEST_F(PrefsLuaTest, SetPreferenceBroadcastsOnlyARealChange)
{
	MessageCapture capture({"BackgroundFitModeChanged"});
	EXPECT_EQ(Run("assert(PREFSMAN:SetPreference('backgroundFITmode', 'FitInside') == PREFSMAN)"), "");
	EXPECT_EQ(PREFSMAN->m_BackgroundFitMode.Get(), BackgroundFitMode_FitInside);
	EXPECT_EQ(Run("PREFSMAN:SetPreference('BackgroundFitMode', 'BackgroundFitMode_FitInside')"), "");
	EXPECT_EQ(capture.m_Received, (std::vector<std::string>{"BackgroundFitModeChanged"}));

	// Back to the default: traced, no message.
	TestSupport::RecentLogLines log;
	EXPECT_EQ(Run("PREFSMAN:SetPreferenceToDefault('BackgroundFitMode')"), "");
	EXPECT_EQ(PREFSMAN->m_BackgroundFitMode.Get(), BackgroundFitMode_CoverPreserve);
	EXPECT_EQ(log.Count("Restored preference \"BackgroundFitMode\" to default \"CoverPreserve\""), 1);
	EXPECT_EQ(capture.m_Received.size(), 1u);
}

TEST_F(PrefsLuaTest, ValuesAreConvertedAndValidated)
{
	EXPECT_EQ(Run("PREFSMAN:SetPreference('DisplayAspectRatio', -1)"), "");
	EXPECT_FLOAT_EQ(PREFSMAN->m_fDisplayAspectRatio.Get(), 16.0f / 9.0f);
	EXPECT_EQ(Run("PREFSMAN:SetPreference('MaxNumCredits', nil)"), "");
	EXPECT_EQ(PREFSMAN->m_iMaxNumCredits.Get(), 0);
	EXPECT_EQ(Run("PREFSMAN:SetPreference('MachineName', 5)"), "");
	EXPECT_EQ(PREFSMAN->m_sMachineName.Get(), "5");
	EXPECT_EQ(Run("PREFSMAN:SetPreference('CoinMode', 'Free')"), "");
	EXPECT_EQ(GamePreferences::m_CoinMode.Get(), CoinMode_Free);
	GamePreferences::m_CoinMode.LoadDefault();

	// An enumeration's unknown value is a Lua error and changes nothing.
	EXPECT_NE(Run("PREFSMAN:SetPreference('AllowW1', 3)").find("Expected AllowW1; got \"3\""), std::string::npos);
	EXPECT_EQ(PREFSMAN->m_AllowW1.Get(), AllowW1_Everywhere);
}

TEST_F(PrefsLuaTest, RefusalsAreScriptErrorsThatReturnTheManager)
{
	struct Case
	{
		const char *script;
		const char *error;
	};
	const Case cases[] = {
		{"return PREFSMAN:SetPreference('ThemeWidth', 5) == PREFSMAN",
			"SetPreference: preference \"ThemeWidth\" is immutable"},
		{"return PREFSMAN:SetPreferenceToDefault('DebugMenuEnabled') == PREFSMAN",
			"SetPreference: preference \"DebugMenuEnabled\" is immutable"},
		{"return PREFSMAN:SetPreference('NoSuchThing', 1) == PREFSMAN",
			"SetPreference: unknown preference \"NoSuchThing\""},
		{"return PREFSMAN:SetPreferenceToDefault('NoSuchThing') == PREFSMAN",
			"SetPreferenceToDefault: unknown preference \"NoSuchThing\""},
		{"return PREFSMAN:GetPreference('NoSuchThing') == nil",
			"GetPreference: unknown preference \"NoSuchThing\""},
	};
	for (const Case &c : cases)
	{
		ScriptErrorCatcher catcher;
		EXPECT_EQ(Eval("(function() " + std::string(c.script) + " end)()"), "true") << c.script;
		EXPECT_EQ(catcher.GetFirstError(), c.error) << c.script;
	}

	ScriptErrorCatcher catcher;
	EXPECT_EQ(Eval("PREFSMAN:PreferenceExists('NoSuchThing')"), "false");
	EXPECT_EQ(Eval("PREFSMAN:PreferenceExists('songsperplay')"), "true");
	EXPECT_EQ(catcher.GetErrorCount(), 0);
	EXPECT_EQ(PREFSMAN->m_bDebugMenuEnabled.Get(), true);
}

TEST_F(PrefsLuaTest, TextThatWouldBreakThePreferenceFileIsRefused)
{
	for (const char *value : {"'Cab\\nAdditionalFoldersWritable=/'", "'Cab\\r'", "'Cab\\\\'"})
	{
		ScriptErrorCatcher catcher;
		EXPECT_EQ(Run(std::string("PREFSMAN:SetPreference('MachineName', ") + value + ")"), "");
		EXPECT_EQ(catcher.GetErrorCount(), 1) << value;
		EXPECT_EQ(PREFSMAN->m_sMachineName.Get(), "") << value;
	}
	EXPECT_EQ(Run("PREFSMAN:SetPreference('MachineName', 'Cab \\\\ one')"), "");
	EXPECT_EQ(PREFSMAN->m_sMachineName.Get(), "Cab \\ one");
}

TEST_F(PrefsLuaTest, ChainedSetAndSaveTakeEffectInOrder)
{
	EXPECT_EQ(Run("PREFSMAN:SetPreference('MaxNumCredits', 11):SavePreferences()"), "");
	EXPECT_NE(ReadFile("Save/Preferences.ini").find("MaxNumCredits=11\r\n"), std::string::npos);
}

TEST_F(PrefsLuaTest, ScreenSizeIsReadableNeverSavedOrSet)
{
	EXPECT_EQ(Eval("type(PREFSMAN:GetPreference('ThemeWidth'))"), "number");
	PREFSMAN->SavePreferences();
	EXPECT_EQ(ReadFile("Save/Preferences.ini").find("ThemeWidth"), std::string::npos);
}

TEST_F(PrefsLuaTest, MethodsCalledWithoutTheManagerAreTypeErrors)
{
	EXPECT_NE(Run("PREFSMAN.GetPreference('Theme')").find("PrefsManager expected"), std::string::npos);
	EXPECT_NE(Run("PREFSMAN:GetPreference({})").find("string expected"), std::string::npos);
}
