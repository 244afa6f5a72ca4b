#include "PrefsFixture.h"

#include "IniFile.h"

#include <filesystem>

namespace
{
	// The value of a key of "Save/Preferences.ini" as last written.
	bool SavedValue(const std::string &section, const std::string &key, std::string &value)
	{
		IniFile ini;
		return ini.LoadFromPath("Save/Preferences.ini") && ini.GetValue(section, key, value);
	}

	std::string Saved(const std::string &section, const std::string &key)
	{
		std::string value;
		return SavedValue(section, key, value) ? value : "<absent>";
	}
}

TEST_F(PrefsTest, FirstSaveWritesEveryKeyWithItsDefaultSortedInOptions)
{
	MakePrefs().SavePreferences();
	const std::string text = ReadFile("Save/Preferences.ini");

	ASSERT_EQ(text.rfind("[Options]\r\n", 0), 0u);
	EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n"); // a final empty line
	for (const char *line : {"DefaultTheme=Korrindale", "MemoryCardProfileSubdir=Parrowind", "Theme=_fallback",
		     "DisplayAspectRatio=1.777778", "GlobalOffsetSeconds=-0.008000", "MinTNSToHideNotes=W3",
		     "CoinMode=Home", "AxisFix=0", "AutoPlay=Human", "BackgroundFitMode=CoverPreserve",
		     "CustomSongsMaxCount=1000", "LightsStepsDifficulty=hard,medium", "Windowed=1"})
		EXPECT_NE(text.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line;
	for (const char *key : {"AdditionalSongFolders=", "AdditionalFolders=", "ThemeWidth=", "ThemeHeight="})
		EXPECT_EQ(text.find(std::string("\r\n") + key), std::string::npos) << key;

	// Keys ascend byte-wise, and no game section is written without a game.
	std::string previous;
	size_t pos = text.find("\r\n") + 2;
	int keys = 0;
	for (size_t end; (end = text.find("\r\n", pos)) != std::string::npos && end != pos; pos = end + 2, ++keys)
	{
		const std::string key = text.substr(pos, text.find('=', pos) - pos);
		EXPECT_LT(previous, key);
		previous = key;
	}
	EXPECT_GE(keys, 158);
	EXPECT_EQ(text.find("[Game-"), std::string::npos);
}

TEST_F(PrefsTest, FileValuesAreValidatedAndUnreadableOnesTakeTheDefault)
{
	WriteFile("Save/Preferences.ini", "[Options]\nDisplayAspectRatio=-1\nSongsPerPlay=-2\nMaxNumCredits=abc\n"
					  "DefaultSyncOffset=utr\nBackgroundFitMode=Stretch\nAttractSoundFrequency=Every5Times\n"
					  "MinTNSToHideNotes=w2\nCustomSongsMaxCount=-1\nShowSongOptions=Yes\nNotAPreference=1\n");
	PrefsManager &prefs = MakePrefs();
	EXPECT_FLOAT_EQ(prefs.m_fDisplayAspectRatio.Get(), 16.0f / 9.0f);
	EXPECT_EQ(prefs.m_iSongsPerPlay.Get(), 0);
	EXPECT_EQ(prefs.m_iMaxNumCredits.Get(), 20);
	EXPECT_EQ(prefs.m_DefaultSyncOffset.Get(), SyncOffset_UTR);
	EXPECT_EQ(prefs.m_BackgroundFitMode.Get(), BackgroundFitMode_CoverPreserve);
	EXPECT_EQ(prefs.m_AttractSoundFrequency.Get(), AttractSoundFrequency_Every5Times);
	EXPECT_EQ(prefs.m_MinTNSToHideNotes.Get(), TNS_W3);
	EXPECT_EQ(prefs.m_uCustomSongsMaxCount.Get(), 4294967295u);
	EXPECT_EQ(prefs.m_ShowSongOptions.Get(), Maybe_Yes);

	prefs.SavePreferences();
	EXPECT_EQ(Saved("Options", "DefaultSyncOffset"), "UTR");
	EXPECT_EQ(Saved("Options", "NotAPreference"), "<absent>");
}

TEST_F(PrefsTest, DefaultsFileChangesDefaultsAndFallbacksApplyFirst)
{
	WriteFile("Data/Defaults.ini", "[Base]\nMaxNumCredits=7\nCoinsPerCredit=2\n"
				       "[Options]\nFallback=Base\nCoinsPerCredit=3\nBackgroundFitMode=Stretch\n");
	WriteFile("Save/Preferences.ini", "[Options]\nMaxNumCredits=oops\n");
	PrefsManager &prefs = MakePrefs();
	EXPECT_EQ(prefs.m_iCoinsPerCredit.Get(), 3);
	EXPECT_EQ(prefs.m_iMaxNumCredits.Get(), 7); // unreadable value: the new default
	EXPECT_EQ(prefs.m_BackgroundFitMode.Get(), BackgroundFitMode_CoverPreserve);
}

TEST_F(PrefsTest, LoopingFallbacksStopAfterNinetyNineSectionsWithOneWarning)
{
	// A chain of 99 sections is read whole; a loop stops with one warning.
	std::string chain;
	for (int i = 1; i < 99; ++i)
		chain += "[S" + std::to_string(i) + "]\nFallback=S" + std::to_string(i + 1) + "\n";
	chain += "[S99]\nMaxNumCredits=9\n";
	WriteFile("Save/Preferences.ini", "[Options]\nFallback=S1\n" + chain);
	WriteFile("Data/Defaults.ini", "[Options]\nFallback=Loop\n[Loop]\nFallback=Options\nCoinsPerCredit=4\n");

	TestSupport::RecentLogLines log;
	PrefsManager &prefs = MakePrefs();
	EXPECT_EQ(prefs.m_iCoinsPerCredit.Get(), 4);
	// One warning from each file's walk: the loop, and "Options" with 99
	// more sections, one too many, so S99 is not reached.
	EXPECT_EQ(log.Count("\"Fallback\" chain"), 2);
	EXPECT_EQ(prefs.m_iMaxNumCredits.Get(), 20);

	WriteFile("Save/Preferences.ini", "[Options]\nFallback=S2\n" + chain);
	prefs.ReadPreferences();
	EXPECT_EQ(prefs.m_iMaxNumCredits.Get(), 9);
}

TEST_F(PrefsTest, OldFolderPreferenceCarriesOverAndIsNotSaved)
{
	WriteFile("Save/Preferences.ini", "[Options]\nAdditionalSongFolders=/x\n");
	PrefsManager &prefs = MakePrefs();
	EXPECT_EQ(prefs.m_sAdditionalSongFoldersWritable.Get(), "/x");
	prefs.SavePreferences();
	EXPECT_EQ(Saved("Options", "AdditionalSongFoldersWritable"), "/x");
	EXPECT_EQ(Saved("Options", "AdditionalSongFolders"), "<absent>");
}

TEST_F(PrefsTest, GameSetsSwitchWithTheGameAndRestore)
{
	WriteFile("Data/Defaults.ini", "[Options]\nTheme=DefaultsTheme\n");
	PrefsManager &prefs = MakePrefs();
	MessageCapture capture({"CurrentGameChanged", "AnnouncerChanged", "ThemeChanged", "DefaultModifiersChanged"});

	prefs.SetCurrentGame("dance");
	// A game without a set: the built-in set, not the defaults file's theme.
	EXPECT_EQ(prefs.m_sTheme.Get(), "_fallback");
	EXPECT_EQ(capture.m_Received, (std::vector<std::string>{"CurrentGameChanged", "AnnouncerChanged",
						      "ThemeChanged", "DefaultModifiersChanged"}));
	prefs.m_sTheme.Set("DanceTheme");
	prefs.m_sAnnouncer.Set("DanceVoice");

	prefs.SetCurrentGame("pump");
	EXPECT_EQ(prefs.m_sTheme.Get(), "_fallback");
	prefs.m_sDefaultModifiers.Set("2x");

	capture.m_Received.clear();
	prefs.SetCurrentGame("dance");
	EXPECT_EQ(prefs.m_sTheme.Get(), "DanceTheme");
	EXPECT_EQ(prefs.m_sAnnouncer.Get(), "DanceVoice");
	EXPECT_EQ(prefs.m_sDefaultModifiers.Get(), "");
	EXPECT_EQ(capture.m_Received.size(), 4u);

	capture.m_Received.clear();
	prefs.SetCurrentGame("dance");
	EXPECT_TRUE(capture.m_Received.empty());

	prefs.SavePreferences();
	EXPECT_EQ(Saved("Game-pump", "DefaultModifiers"), "2x");
	EXPECT_EQ(Saved("Game-dance", "Theme"), "DanceTheme");
	EXPECT_EQ(Saved("Options", "CurrentGame"), "dance");

	// Read back by a new manager: the current game's set is applied.
	delete PREFSMAN;
	PREFSMAN = nullptr;
	PrefsManager &again = MakePrefs();
	EXPECT_EQ(again.m_sTheme.Get(), "DanceTheme");
	again.SetCurrentGame("pump");
	EXPECT_EQ(again.m_sDefaultModifiers.Get(), "2x");
}

TEST_F(PrefsTest, ClearingTheGameKeepsItsSetAndAppliesNone)
{
	PrefsManager &prefs = MakePrefs();
	prefs.SetCurrentGame("dance");
	prefs.m_sTheme.Set("DanceTheme");

	MessageCapture capture({"CurrentGameChanged", "ThemeChanged"});
	prefs.SetCurrentGame("");
	EXPECT_EQ(prefs.GetCurrentGame(), "");
	EXPECT_EQ(capture.m_Received, (std::vector<std::string>{"CurrentGameChanged"}));
	EXPECT_EQ(prefs.m_sTheme.Get(), "DanceTheme");

	prefs.m_sTheme.Set("Other");
	prefs.SetCurrentGame("dance");
	EXPECT_EQ(prefs.m_sTheme.Get(), "DanceTheme");
}

TEST_F(PrefsTest, ResetToDefaultsDropsGameSetsAndWritesOnlyOptions)
{
	WriteFile("Save/Preferences.ini", "[Options]\nCurrentGame=dance\nMaxNumCredits=5\n[Game-dance]\nTheme=T\n"
					  "[Game-]\nTheme=Empty\n");
	PrefsManager &prefs = MakePrefs();
	EXPECT_EQ(prefs.m_sTheme.Get(), "T");
	prefs.SavePreferences();
	EXPECT_EQ(Saved("Game-", "Theme"), "Empty");

	prefs.ResetToDefaults();
	EXPECT_EQ(prefs.m_iMaxNumCredits.Get(), 20);
	EXPECT_EQ(ReadFile("Save/Preferences.ini").find("[Game-"), std::string::npos);
}

TEST_F(PrefsTest, ReadingTwiceKeepsGameSetsMissingTheSecondTime)
{
	WriteFile("Save/Preferences.ini", "[Options]\n[Game-pump]\nAnnouncer=Loud\n");
	PrefsManager &prefs = MakePrefs();
	WriteFile("Save/Preferences.ini", "[Options]\n");
	prefs.ReadPreferences();
	prefs.SetCurrentGame("pump");
	EXPECT_EQ(prefs.m_sAnnouncer.Get(), "Loud");
}

TEST_F(PrefsTest, TypeSectionComesFromTypeFileThenCommandLine)
{
	EXPECT_EQ(PrefsManager::GetTypeSectionName(), "Options");
	WriteFile("Data/Type.txt", "Home\r\nignored\n");
	EXPECT_EQ(PrefsManager::GetTypeSectionName(), "Home");
	SetArguments({"--type=Cabinet"});
	EXPECT_EQ(PrefsManager::GetTypeSectionName(), "Cabinet");
	SetArguments({"--Type"});
	EXPECT_EQ(PrefsManager::GetTypeSectionName(), "");
	SetArguments({});
	WriteFile("Data/Type.txt", "");
	EXPECT_EQ(PrefsManager::GetTypeSectionName(), "");
}

TEST_F(PrefsTest, ManagerIsPublishedToLuaWhileItLives)
{
	MakePrefs();
	EXPECT_EQ(Eval("PREFSMAN ~= nil"), "true");
	delete PREFSMAN;
	PREFSMAN = nullptr;
	EXPECT_EQ(Eval("PREFSMAN"), "nil");
}

TEST_F(PrefsTest, DisplaySizeAndAspectAreHeldToSaneRanges)
{
	struct Case
	{
		const char *text;
		int width, height; // DisplayWidth and DisplayHeight read from the text
		float aspect;      // DisplayAspectRatio read from the text
	};
	const float standard = 16.0f / 9.0f;
	const Case cases[] = {
		{"3e38", 3, 3, 10.0f},
		{"-2147483648", 1, 1, standard},
		{"99999999999", 16384, 16384, 10.0f},
		{"NaN", 854, 480, standard}, // unreadable: the defaults
		{"inf", 854, 480, standard},
		{"0", 1, 1, 0.1f},
		{"0.05", 1, 1, 0.1f},
		{"1280", 1280, 1280, 10.0f},
		{"1.25", 1, 1, 1.25f},
	};
	for (const Case &c : cases)
	{
		WriteFile("Save/Preferences.ini", std::string("[Options]\nDisplayWidth=") + c.text +
			"\nDisplayHeight=" + c.text + "\nDisplayAspectRatio=" + c.text + "\n");
		delete PREFSMAN;
		PrefsManager &prefs = MakePrefs();
		EXPECT_EQ(prefs.m_iDisplayWidth.Get(), c.width) << c.text;
		EXPECT_EQ(prefs.m_iDisplayHeight.Get(), c.height) << c.text;
		EXPECT_FLOAT_EQ(prefs.m_fDisplayAspectRatio.Get(), c.aspect) << c.text;
	}

	// Lua can hand over what a file cannot.
	for (const char *value : {"0/0", "math.huge", "-math.huge"})
	{
		Run(std::string("PREFSMAN:SetPreference('DisplayAspectRatio', ") + value + ")");
		EXPECT_FLOAT_EQ(PREFSMAN->m_fDisplayAspectRatio.Get(), standard) << value;
	}
	Run("PREFSMAN:SetPreference('DisplayHeight', 100000)");
	EXPECT_EQ(PREFSMAN->m_iDisplayHeight.Get(), 16384);
}

TEST_F(PrefsTest, NulInASectionNameNeitherMergesSectionsNorChangesValuesOnSave)
{
	WriteFile("Save/Preferences.ini",
		TestSupport::ReadOsFile(KORR_TEST_FIXTURES "/repro/prefs_nul_in_section_name.ini"));
	TestSupport::RecentLogLines log;
	PrefsManager &prefs = MakePrefs();
	EXPECT_EQ(log.Count("Line with a NUL byte skipped in file 'Save/Preferences.ini' with the keys of its "
			    "section: [Game-a\\0x]"), 2); // the game sets read the file a second time
	EXPECT_EQ(prefs.m_mapGameNameToGamePrefs.size(), 1u);
	prefs.SetCurrentGame("a");
	EXPECT_EQ(prefs.m_sAnnouncer.Get(), "two");

	prefs.SavePreferences();
	const std::string first = ReadFile("Save/Preferences.ini");
	EXPECT_EQ(Saved("Game-a", "Announcer"), "two");
	prefs.ReadPreferences();
	prefs.SavePreferences();
	EXPECT_EQ(ReadFile("Save/Preferences.ini"), first);
	EXPECT_EQ(prefs.m_sAnnouncer.Get(), "two");
}

TEST_F(PrefsTest, TemporaryFileOfAnInterruptedSaveIsRemovedAtStart)
{
	WriteFile("Save/new.Preferences.ini.new", "[Options]\nMaxNum");
	WriteFile("Save/new.Preferences.ini.1.new", "[Opt");
	WriteFile("Save/Preferences.ini", "[Options]\nMaxNumCredits=6\n");
	TestSupport::RecentLogLines log;
	PrefsManager &prefs = MakePrefs();
	EXPECT_FALSE(std::filesystem::exists(m_Dir / "Save/new.Preferences.ini.new"));
	EXPECT_FALSE(std::filesystem::exists(m_Dir / "Save/new.Preferences.ini.1.new"));
	EXPECT_EQ(log.Count("Removed \"Save/new.Preferences.ini.new\", left by an interrupted save."), 1);
	EXPECT_EQ(prefs.m_iMaxNumCredits.Get(), 6);
}

// The not-saved marks of "Data/Static.ini" last for the process, so these
// scenarios run in a child process of their own.
class PrefsStaticFileTest : public PrefsTest
{
protected:
	void SetUp() override
	{
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		PrefsTest::SetUp();
	}
};

TEST_F(PrefsStaticFileTest, TypeSectionOfDataFilesWhileSavedFileKeepsOptions)
{
	auto scenario = [this] {
		SetArguments({"--Type=Cabinet"});
		WriteFile("Data/Type.txt", "Home\n");
		WriteFile("Data/Defaults.ini", "[Cabinet]\nBackgroundFitMode=Stretch\nCoinsPerCredit=2\n"
					       "[Home]\nCoinsPerCredit=9\n");
		WriteFile("Data/Static.ini", "[Cabinet]\nSongsPerPlay=9\nCoinMode=Free\n[Options]\nMaxNumCredits=1\n");
		WriteFile("Save/Preferences.ini", "[Options]\nMaxNumCredits=6\nSongsPerPlay=2\n[Cabinet]\nMaxNumCredits=8\n");
		PrefsManager &prefs = MakePrefs();
		std::string failures;
		auto check = [&](bool ok, const char *what) { if (!ok) failures += std::string(what) + ";"; };
		check(prefs.m_BackgroundFitMode.Get() == BackgroundFitMode_CoverPreserve, "fit mode");
		check(prefs.m_iCoinsPerCredit.Get() == 2, "command line beats Type.txt");
		check(prefs.m_iSongsPerPlay.Get() == 7, "static value validated");
		check(prefs.m_iMaxNumCredits.Get() == 6, "saved file read from Options");

		// Changed through Lua, a static key is still not saved.
		Run("PREFSMAN:SetPreference('SongsPerPlay', 4):SavePreferences()");
		check(prefs.m_iSongsPerPlay.Get() == 4, "set from Lua");
		const std::string text = ReadFile("Save/Preferences.ini");
		check(text.find("SongsPerPlay=") == std::string::npos, "static key not saved");
		check(text.find("CoinMode=") == std::string::npos, "static global not saved");
		check(text.find("MaxNumCredits=6") != std::string::npos, "Options written");
		check(text.find("[Cabinet]") == std::string::npos, "only Options written");

		// The static file has the last word over a game's set.
		WriteFile("Data/Static.ini", "[Cabinet]\nTheme=StaticTheme\n");
		prefs.SetCurrentGame("dance");
		check(prefs.m_sTheme.Get() == "StaticTheme", "static theme over game set");
		fprintf(stderr, "failures=[%s]\n", failures.c_str());
		_exit(0);
	};
	EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "failures=\\[\\]");
}
