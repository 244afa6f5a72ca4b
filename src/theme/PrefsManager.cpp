#include "PrefsManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lua.h"
#include "lauxlib.h"

#include "IniFile.h"
#include "LuaBinding.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "RageException.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "XNode.h"

PrefsManager *PREFSMAN = nullptr;

// Registered with the Lua manager in this order.
static const char *MusicWheelUsesSectionsNames[] = {"Never", "Always", "ABCOnly"};
XToString(MusicWheelUsesSections);
StringToX(MusicWheelUsesSections);
LuaXType(MusicWheelUsesSections);

static const char *AllowW1Names[] = {"Never", "CoursesOnly", "Everywhere"};
XToString(AllowW1);
StringToX(AllowW1);
LuaXType(AllowW1);

static const char *MaybeNames[] = {"Ask", "No", "Yes"};
XToString(Maybe);
StringToX(Maybe);
LuaXType(Maybe);

static const char *GetRankingNameNames[] = {"Off", "On", "List"};
XToString(GetRankingName);
StringToX(GetRankingName);
LuaXType(GetRankingName);

static const char *RandomBackgroundModeNames[] = {"Off", "Animations", "RandomMovies"};
XToString(RandomBackgroundMode);
StringToX(RandomBackgroundMode);
LuaXType(RandomBackgroundMode);

static const char *ShowDancingCharactersNames[] = {"Off", "Random", "Select"};
XToString(ShowDancingCharacters);
StringToX(ShowDancingCharacters);
LuaXType(ShowDancingCharacters);

static const char *ImageCacheModeNames[] = {"Off", "LowResPreload", "LowResLoadOnDemand", "Full"};
XToString(ImageCacheMode);
StringToX(ImageCacheMode);
LuaXType(ImageCacheMode);

static const char *HighResolutionTexturesNames[] = {"Auto", "ForceOff", "ForceOn"};
XToString(HighResolutionTextures);
StringToX(HighResolutionTextures);
LuaXType(HighResolutionTextures);

static const char *AttractSoundFrequencyNames[] = {"Never", "EveryTime", "Every2Times", "Every3Times", "Every4Times", "Every5Times"};
XToString(AttractSoundFrequency);
StringToX(AttractSoundFrequency);
LuaXType(AttractSoundFrequency);

static const char *CourseSortOrdersNames[] = {"Preferred", "Songs", "Meter", "MeterSum", "MeterRank"};
XToString(CourseSortOrders);
StringToX(CourseSortOrders);
LuaXType(CourseSortOrders);

static const char *BackgroundFitModeNames[] = {"CoverDistort", "CoverPreserve", "FitInside", "FitInsideAvoidLetter", "FitInsideAvoidPillar"};
XToString(BackgroundFitMode);
StringToX(BackgroundFitMode);
LuaXType(BackgroundFitMode);

static const char *ProfileSortOrderNames[] = {"Priority", "Recent", "Alphabetical", "CreationTime"};
XToString(ProfileSortOrder);
StringToX(ProfileSortOrder);
LuaXType(ProfileSortOrder);

static const char *SyncOffsetNames[] = {"NULL", "UTR"};
XToString(SyncOffset);
StringToX(SyncOffset);
LuaXType(SyncOffset);

namespace
{
	const std::string OPTIONS_SECTION = "Options";
	const std::string GAME_SECTION_PREFIX = "Game-";
	const std::string DEFAULTS_INI_PATH = "Data/Defaults.ini";
	const std::string PREFERENCES_INI_PATH = "Save/Preferences.ini";
	const std::string STATIC_INI_PATH = "Data/Static.ini";
	const std::string TYPE_TXT_FILE = "Data/Type.txt";

	// The named section and up to 98 fallbacks.
	const int MAX_FALLBACK_SECTIONS = 99;

	// Window sizes and aspect ratios end up in int arithmetic of the video
	// mode; beyond these limits they would overflow it.
	const int MAX_DISPLAY_SIZE = 16384;
	const float MIN_DISPLAY_ASPECT_RATIO = 0.1f;
	const float MAX_DISPLAY_ASPECT_RATIO = 10.0f;

	void FixDisplayAspectRatio(float &value)
	{
		if (value < 0 || !std::isfinite(value))
			value = 16.0f / 9.0f;
		value = std::clamp(value, MIN_DISPLAY_ASPECT_RATIO, MAX_DISPLAY_ASPECT_RATIO);
	}

	void ClampDisplaySize(int &value)
	{
		value = std::clamp(value, 1, MAX_DISPLAY_SIZE);
	}

	void ClampSongsPerPlay(int &value)
	{
		value = std::clamp(value, 0, 7);
	}

	void WarnFallbackChainTooLong(const IniFile &ini, const std::string &section)
	{
		if (LOG != nullptr)
			LOG->LogWarning("%s: the \"Fallback\" chain from section \"%s\" is longer than %d sections; "
				"the rest is ignored", ini.GetPath().c_str(), section.c_str(), MAX_FALLBACK_SECTIONS);
	}

	// A save writes "new.Preferences.ini.new" (or, when that cannot be opened,
	// "new.Preferences.ini.1.new" to ".3.new") beside the file and renames it
	// when complete; a save killed midway leaves it behind.
	void RemoveInterruptedSaves()
	{
		if (FILEMAN == nullptr)
			return;
		const std::string folder = PREFERENCES_INI_PATH.substr(0, PREFERENCES_INI_PATH.rfind('/') + 1);
		const std::string name = PREFERENCES_INI_PATH.substr(folder.size());
		for (const char *suffix : {"", ".1", ".2", ".3"})
		{
			const std::string path = folder + "new." + name + suffix + ".new";
			if (FILEMAN->IsAFile(path) && FILEMAN->Remove(path) && LOG != nullptr)
				LOG->LogInfo("Removed \"%s\", left by an interrupted save.", path.c_str());
		}
	}

	// Loads a preference file; false (logged by the reader) when it cannot.
	bool LoadIni(IniFile &ini, const std::string &path)
	{
		if (FILEMAN == nullptr)
			return false;
		return ini.LoadFromPath(path);
	}
}

PrefsManager::PrefsManager()
	: m_sCurrentGame("CurrentGame", ""),
	  m_sAnnouncer("Announcer", ""),
	  m_sTheme("Theme", "_fallback"),
	  m_sDefaultModifiers("DefaultModifiers", ""),
	  m_mapGameNameToGamePrefs(),
	  m_bWindowed("Windowed", true),
	  m_sDisplayId("DisplayId", ""),
	  m_iDisplayWidth("DisplayWidth", 854, ClampDisplaySize),
	  m_iDisplayHeight("DisplayHeight", 480, ClampDisplaySize),
	  m_fDisplayAspectRatio("DisplayAspectRatio", 16.0f / 9.0f, FixDisplayAspectRatio),
	  m_iDisplayColorDepth("DisplayColorDepth", 32),
	  m_iTextureColorDepth("TextureColorDepth", 32),
	  m_iMovieColorDepth("MovieColorDepth", 32),
	  m_bStretchBackgrounds("StretchBackgrounds", false),
	  m_BackgroundFitMode("BackgroundFitMode", BackgroundFitMode_CoverPreserve),
	  m_HighResolutionTextures("HighResolutionTextures", HighResolutionTextures_Auto),
	  m_iMaxTextureResolution("MaxTextureResolution", 2048),
	  m_iRefreshRate("RefreshRate", 0),
	  m_bAllowMultitexture("AllowMultitexture", true),
	  m_bFullscreenIsBorderlessWindow("FullscreenIsBorderlessWindow", true),
	  m_bShowStats("ShowStats", false),
	  m_bShowBanners("ShowBanners", true),
	  m_bShowMouseCursor("ShowMouseCursor", false),
	  m_bHiddenSongs("HiddenSongs", false),
	  m_bVsync("Vsync", true),
	  m_bFastNoteRendering("FastNoteRendering", false),
	  m_bInterlaced("Interlaced", false),
	  m_bPAL("PAL", false),
	  m_bDelayedTextureDelete("DelayedTextureDelete", false),
	  m_bDelayedModelDelete("DelayedModelDelete", false),
	  m_ImageCache("ImageCache", ImageCacheMode_LowResPreload),
	  m_bFastLoad("FastLoad", true),
	  m_sNeverCacheList("NeverCacheList", ""),
	  m_bOnlyDedicatedMenuButtons("OnlyDedicatedMenuButtons", false),
	  m_bMenuTimer("MenuTimer", false),
	  m_fLifeDifficultyScale("LifeDifficultyScale", 1.0f),
	  m_bRateModsAffectFGChanges("RateModsAffectFGChanges", false),
	  m_iRegenComboAfterMiss("RegenComboAfterMiss", 5),
	  m_iMaxRegenComboAfterMiss("MaxRegenComboAfterMiss", 5),
	  m_bMercifulDrain("MercifulDrain", false),
	  m_bHarshHotLifePenalty("HarshHotLifePenalty", true),
	  m_bMinimum1FullSongInCourses("Minimum1FullSongInCourses", false),
	  m_bFailOffInBeginner("FailOffInBeginner", false),
	  m_bFailOffForFirstStageEasy("FailOffForFirstStageEasy", false),
	  m_bMercifulBeginner("MercifulBeginner", false),
	  m_bMercifulSuperMeter("MercifulSuperMeter", true),
	  m_bDelayedBack("DelayedBack", true),
	  m_bAllowHoldForOptions("AllowHoldForOptions", true),
	  m_bShowInstructions("ShowInstructions", true),
	  m_bShowCaution("ShowCaution", true),
	  m_bShowNativeLanguage("ShowNativeLanguage", true),
	  m_iArcadeOptionsNavigation("ArcadeOptionsNavigation", 0),
	  m_bThreeKeyNavigation("ThreeKeyNavigation", false),
	  m_MusicWheelUsesSections("MusicWheelUsesSections", MusicWheelUsesSections_Always),
	  m_iMusicWheelSwitchSpeed("MusicWheelSwitchSpeed", 15),
	  m_bRandomPrioritizeDifficulty("RandomPrioritizeDifficulty", false),
	  m_AllowW1("AllowW1", AllowW1_Everywhere),
	  m_bEventMode("EventMode", true),
	  m_bRealEventMode("RealEventMode", false),
	  m_bLimitedLateJoin("LimitedLateJoin", false),
	  m_bSinglePlayerOnly("SinglePlayerOnly", false),
	  m_bFamilyFilter("FamilyFilter", false),
	  m_bPublicPerformanceOnly("PublicPerformanceOnly", false),
	  m_iCoinsPerCredit("CoinsPerCredit", 1),
	  m_iMaxNumCredits("MaxNumCredits", 20),
	  m_iSongsPerPlay("SongsPerPlay", 3, ClampSongsPerPlay),
	  m_bDelayedCreditsReconcile("DelayedCreditsReconcile", false),
	  m_bComboContinuesBetweenSongs("ComboContinuesBetweenSongs", false),
	  m_bAllowMultipleToasties("AllowMultipleToasties", true),
	  m_MinTNSToHideNotes("MinTNSToHideNotes", TNS_W3),
	  m_ShowSongOptions("ShowSongOptions", Maybe_No),
	  m_bPercentageScoring("PercentageScoring", true),
	  m_fMinPercentageForMachineSongHighScore("MinPercentageForMachineSongHighScore", 0.0001f),
	  m_fMinPercentageForMachineCourseHighScore("MinPercentageForMachineCourseHighScore", 0.0001f),
	  m_bDisqualification("Disqualification", false),
	  m_bAutogenSteps("AutogenSteps", false),
	  m_bAutogenGroupCourses("AutogenGroupCourses", true),
	  m_bOnlyPreferredDifficulties("OnlyPreferredDifficulties", false),
	  m_bBreakComboToGetItem("BreakComboToGetItem", false),
	  m_bLockCourseDifficulties("LockCourseDifficulties", false),
	  m_ShowDancingCharacters("ShowDancingCharacters", ShowDancingCharacters_Random),
	  m_bUseUnlockSystem("UseUnlockSystem", false),
	  m_fGlobalOffsetSeconds("GlobalOffsetSeconds", -0.008f),
	  m_DefaultSyncOffset("DefaultSyncOffset", SyncOffset_UTR),
	  m_iProgressiveLifebar("ProgressiveLifebar", 0),
	  m_iProgressiveStageLifebar("ProgressiveStageLifebar", 0),
	  m_iProgressiveNonstopLifebar("ProgressiveNonstopLifebar", 0),
	  m_bShowBeginnerHelper("ShowBeginnerHelper", false),
	  m_bDisableScreenSaver("DisableScreenSaver", true),
	  m_sLanguage("Language", ""),
	  m_sMemoryCardProfileSubdir("MemoryCardProfileSubdir", "Parrowind"),
	  m_iProductID("ProductID", 1),
	  m_iCenterImageTranslateX("CenterImageTranslateX", 0),
	  m_iCenterImageTranslateY("CenterImageTranslateY", 0),
	  m_iCenterImageAddWidth("CenterImageAddWidth", 0),
	  m_iCenterImageAddHeight("CenterImageAddHeight", 0),
	  m_AttractSoundFrequency("AttractSoundFrequency", AttractSoundFrequency_EveryTime),
	  m_bAllowExtraStage("AllowExtraStage", false),
	  m_iMaxHighScoresPerListForMachine("MaxHighScoresPerListForMachine", 10),
	  m_iMaxHighScoresPerListForPlayer("MaxHighScoresPerListForPlayer", 3),
	  m_bAllowMultipleHighScoreWithSameName("AllowMultipleHighScoreWithSameName", true),
	  m_bDisableUploadDir("DisableUploadDir", true),
	  m_bCelShadeModels("CelShadeModels", false),
	  m_bPreferredSortUsesGroups("PreferredSortUsesGroups", true),
	  m_fDebounceCoinInputTime("DebounceCoinInputTime", 0.0f),
	  m_bResetCoinsAtStartup("ResetCoinsAtStartup", false),
	  m_fPadStickSeconds("PadStickSeconds", 0.0f),
	  m_fEditRecordModeLeadIn("EditRecordModeLeadIn", 1.0f),
	  m_iEditClearPromptThreshold("EditClearPromptThreshold", 50),
	  m_bForceMipMaps("ForceMipMaps", false),
	  m_bTrilinearFiltering("TrilinearFiltering", false),
	  m_bAnisotropicFiltering("AnisotropicFiltering", false),
	  m_bSignProfileData("SignProfileData", false),
	  m_ProfileSortOrder("ProfileSortOrder", ProfileSortOrder_Priority),
	  m_bProfileSortOrderAscending("ProfileSortOrderAscending", true),
	  m_CourseSortOrder("CourseSortOrder", CourseSortOrders_Songs),
	  m_bSubSortByNumSteps("SubSortByNumSteps", false),
	  m_GetRankingName("GetRankingName", GetRankingName_On),
	  m_sAdditionalSongFoldersReadOnly("AdditionalSongFoldersReadOnly", "", nullptr, Immutable),
	  m_sAdditionalSongFoldersWritable("AdditionalSongFoldersWritable", "", nullptr, Immutable),
	  m_sAdditionalCourseFoldersReadOnly("AdditionalCourseFoldersReadOnly", "", nullptr, Immutable),
	  m_sAdditionalCourseFoldersWritable("AdditionalCourseFoldersWritable", "", nullptr, Immutable),
	  m_sAdditionalFoldersReadOnly("AdditionalFoldersReadOnly", "", nullptr, Immutable),
	  m_sAdditionalFoldersWritable("AdditionalFoldersWritable", "", nullptr, Immutable),
	  m_sDefaultTheme("DefaultTheme", "Korrindale"),
	  m_sLastSeenVideoDriver("LastSeenVideoDriver", ""),
	  m_sVideoRenderers("VideoRenderers", ""),
	  m_bSmoothLines("SmoothLines", true),
	  m_iSoundWriteAhead("SoundWriteAhead", 0),
	  m_sSoundDevice("SoundDevice", ""),
	  m_iSoundPreferredSampleRate("SoundPreferredSampleRate", 0),
	  m_sLightsStepsDifficulty("LightsStepsDifficulty", "hard,medium"),
	  m_bLightsSimplifyBass("LightsSimplifyBass", false),
	  m_bLightsBassParallel("LightsBassParallel", false),
	  m_bAllowUnacceleratedRenderer("AllowUnacceleratedRenderer", false),
	  m_bThreadedInput("ThreadedInput", true),
	  m_bThreadedMovieDecode("ThreadedMovieDecode", true),
	  m_sTestInitialScreen("TestInitialScreen", ""),
	  m_bDebugLights("DebugLights", false),
	  m_bMonkeyInput("MonkeyInput", false),
	  m_sMachineName("MachineName", ""),
	  m_sCoursesToShowRanking("CoursesToShowRanking", ""),
	  m_bMuteActions("MuteActions", false),
	  m_bAllowSongDeletion("AllowSongDeletion", false),
	  m_bQuirksMode("QuirksMode", false),
	  m_bCustomSongsEnable("CustomSongsEnable", false),
	  m_uCustomSongsMaxCount("CustomSongsMaxCount", 1000),
	  m_fCustomSongsLoadTimeout("CustomSongsLoadTimeout", 5.0f),
	  m_fCustomSongsMaxSeconds("CustomSongsMaxSeconds", 120.0f),
	  m_fCustomSongsMaxMegabytes("CustomSongsMaxMegabytes", 5.0f),
	  m_bDebugMenuEnabled("DebugMenuEnabled", true, nullptr, Immutable),
	  m_bLogToDisk("LogToDisk", true),
	  m_bForceLogFlush("ForceLogFlush", false),
	  m_bShowLogOutput("ShowLogOutput", false),
	  m_bLogSkips("LogSkips", false),
	  m_bLogCheckpoints("LogCheckpoints", false),
	  m_bShowLoadingWindow("ShowLoadingWindow", true),
	  m_bPseudoLocalize("PseudoLocalize", false),
	  m_bShowThemeErrors("ShowThemeErrors", false),
	  m_sAdditionalSongFolders("AdditionalSongFolders", "", nullptr, Ephemeral),
	  m_sAdditionalCourseFolders("AdditionalCourseFolders", "", nullptr, Ephemeral),
	  m_sAdditionalFolders("AdditionalFolders", "", nullptr, Ephemeral)
{
	IPreference::LoadAllDefaults();
	m_mapGameNameToGamePrefs.clear();
	RemoveInterruptedSaves();
	ReadPreferences();

	if (LUA != nullptr)
	{
		lua_State *L = LUA->Get();
		lua_pushstring(L, "PREFSMAN");
		PushSelf(L);
		lua_settable(L, LUA_GLOBALSINDEX);
		LUA->Release(L);
	}
}

PrefsManager::~PrefsManager()
{
	if (LUA != nullptr)
		LUA->UnsetGlobal("PREFSMAN");
}

std::string PrefsManager::GetTypeSectionName()
{
	std::string section = OPTIONS_SECTION;
	if (FILEMAN != nullptr)
		GetFileContents(TYPE_TXT_FILE, section, true);
	FindCommandLineOption("Type", 0, &section);
	return section;
}

namespace
{
	// The section and the sections its "Fallback" keys lead to, last
	// fallback first, so that each section's own keys apply after those of
	// its fallbacks. Counted per walk, so a looping "Fallback" stops too.
	std::vector<const XNode *> FallbackChain(const IniFile &ini, const std::string &section)
	{
		std::vector<const XNode *> chain;
		std::string name = section;
		for (const XNode *node; (node = ini.GetChild(name)) != nullptr;)
		{
			if (static_cast<int>(chain.size()) == MAX_FALLBACK_SECTIONS)
			{
				WarnFallbackChainTooLong(ini, section);
				break;
			}
			chain.push_back(node);
			if (!node->GetAttrValue("Fallback", name))
				break;
		}
		return {chain.rbegin(), chain.rend()};
	}
}

void PrefsManager::ApplyIniSection(const IniFile &ini, const std::string &section, bool isStatic)
{
	for (const XNode *node : FallbackChain(ini, section))
		IPreference::ReadAllPrefsFromNode(node, isStatic);
}

void PrefsManager::ApplyIniSectionDefaults(const IniFile &ini, const std::string &section)
{
	for (const XNode *node : FallbackChain(ini, section))
		IPreference::ReadAllDefaultsFromNode(node);
}

void PrefsManager::ApplyIniFile(const std::string &path, const std::string &section, bool isStatic)
{
	IniFile ini;
	if (LoadIni(ini, path))
		ApplyIniSection(ini, section, isStatic);
}

void PrefsManager::ApplyIniFileDefaults(const std::string &path, const std::string &section)
{
	IniFile ini;
	if (LoadIni(ini, path))
		ApplyIniSectionDefaults(ini, section);
}

void PrefsManager::ApplyStaticFile()
{
	ApplyIniFile(STATIC_INI_PATH, GetTypeSectionName(), true);
}

void PrefsManager::ReadPreferences()
{
	ApplyIniFileDefaults(DEFAULTS_INI_PATH, GetTypeSectionName());
	IPreference::LoadAllDefaults();
	ApplyIniFile(PREFERENCES_INI_PATH, OPTIONS_SECTION, false);
	LoadGameSets(PREFERENCES_INI_PATH);
	ApplyStaticFile();
	CarryOverFolderPreferences();
	if (!m_sCurrentGame.Get().empty())
		ApplyGameSet();
}

void PrefsManager::LoadGameSets(const std::string &path)
{
	IniFile ini;
	if (!LoadIni(ini, path))
		return;
	for (const XNode *section : ini)
	{
		const std::string &name = section->GetName();
		if (name.compare(0, GAME_SECTION_PREFIX.size(), GAME_SECTION_PREFIX) != 0)
			continue;
		GamePreferenceSet &set = m_mapGameNameToGamePrefs[name.substr(GAME_SECTION_PREFIX.size())];
		section->GetAttrValue("Announcer", set.m_sAnnouncer);
		section->GetAttrValue("Theme", set.m_sTheme);
		section->GetAttrValue("DefaultModifiers", set.m_sDefaultModifiers);
	}
}

void PrefsManager::CaptureGameSet()
{
	ASSERT(!m_sCurrentGame.Get().empty());
	GamePreferenceSet &set = m_mapGameNameToGamePrefs[m_sCurrentGame.Get()];
	set.m_sAnnouncer = m_sAnnouncer.Get();
	set.m_sTheme = m_sTheme.Get();
	set.m_sDefaultModifiers = m_sDefaultModifiers.Get();
}

void PrefsManager::ApplyGameSet()
{
	ASSERT(!m_sCurrentGame.Get().empty());
	GamePreferenceSet set;
	auto found = m_mapGameNameToGamePrefs.find(m_sCurrentGame.Get());
	if (found != m_mapGameNameToGamePrefs.end())
		set = found->second;
	m_sAnnouncer.Set(set.m_sAnnouncer);
	m_sTheme.Set(set.m_sTheme);
	m_sDefaultModifiers.Set(set.m_sDefaultModifiers);
	ApplyStaticFile();
}

void PrefsManager::SetCurrentGame(const std::string &game)
{
	if (game == m_sCurrentGame.Get())
		return;
	if (!m_sCurrentGame.Get().empty())
		CaptureGameSet();
	m_sCurrentGame.Set(game);
	// Clearing the game keeps the outgoing set and applies none.
	if (!game.empty())
		ApplyGameSet();
}

void PrefsManager::WriteToIni(IniFile &ini)
{
	if (!m_sCurrentGame.Get().empty())
		CaptureGameSet();

	XNode *options = ini.GetChild(OPTIONS_SECTION);
	if (options == nullptr)
		options = ini.AppendChild(OPTIONS_SECTION);
	IPreference::SavePrefsToNode(options);

	for (const auto &[game, set] : m_mapGameNameToGamePrefs)
	{
		const std::string name = GAME_SECTION_PREFIX + game;
		XNode *section = ini.GetChild(name);
		if (section == nullptr)
			section = ini.AppendChild(name);
		section->AppendAttr("Announcer")->SetValue(set.m_sAnnouncer);
		section->AppendAttr("Theme")->SetValue(set.m_sTheme);
		section->AppendAttr("DefaultModifiers")->SetValue(set.m_sDefaultModifiers);
	}
}

void PrefsManager::SavePreferences()
{
	IniFile ini;
	WriteToIni(ini);
	if (FILEMAN != nullptr)
		ini.SaveToPath(PREFERENCES_INI_PATH);
}

void PrefsManager::ResetToDefaults()
{
	IPreference::LoadAllDefaults();
	m_mapGameNameToGamePrefs.clear();
	ApplyStaticFile();
	CarryOverFolderPreferences();
	SavePreferences();
}

void PrefsManager::CarryOverFolderPreferences()
{
	const std::pair<Preference<std::string> *, Preference<std::string> *> carries[] = {
		{&m_sAdditionalFolders, &m_sAdditionalFoldersWritable},
		{&m_sAdditionalSongFolders, &m_sAdditionalSongFoldersWritable},
		{&m_sAdditionalCourseFolders, &m_sAdditionalCourseFoldersWritable},
	};
	for (const auto &[from, to] : carries)
		if (!from->Get().empty())
			to->Set(from->Get());
}

void PrefsManager::PushSelf(lua_State *L)
{
	LuaBinding::PushPointer(L, "PrefsManager", this);
}

namespace
{
	// A text the preference file could not hold as one value: the INI
	// writer stores values as they are, so a line break would start a new
	// line and a final backslash would join the next one to it.
	bool IsUnsafeForPreferenceFile(const std::string &text)
	{
		return text.find_first_of("\r\n") != std::string::npos || (!text.empty() && text.back() == '\\');
	}
}

class LunaPrefsManager : public Luna<PrefsManager>
{
public:
	static int GetPreference(PrefsManager *p, lua_State *L)
	{
		const std::string name = luaL_checkstring(L, 1);
		IPreference *pref = IPreference::FindByName(name);
		if (pref == nullptr)
		{
			ReportScriptErrorFmt("GetPreference: unknown preference \"%s\"", name.c_str());
			lua_pushnil(L);
			return 1;
		}
		pref->PushValue(L);
		return 1;
	}

	static int SetPreference(PrefsManager *p, lua_State *L)
	{
		const std::string name = luaL_checkstring(L, 1);
		lua_settop(L, 2);
		IPreference *pref = FindSettable(name, "SetPreference");
		if (pref == nullptr)
			COMMON_RETURN_SELF;
		if (dynamic_cast<Preference<std::string> *>(pref) != nullptr && lua_type(L, 2) == LUA_TSTRING &&
			IsUnsafeForPreferenceFile(lua_tostring(L, 2)))
		{
			ReportScriptErrorFmt("SetPreference: the value of preference \"%s\" may not hold a line break "
				"or end in a backslash", name.c_str());
			COMMON_RETURN_SELF;
		}

		lua_pushvalue(L, 2);
		const std::string oldText = pref->ToString();
		pref->SetFromStack(L);
		if (pref->ToString() != oldText)
			BroadcastPreferenceChanged(pref->GetName());
		COMMON_RETURN_SELF;
	}

	static int SetPreferenceToDefault(PrefsManager *p, lua_State *L)
	{
		const std::string name = luaL_checkstring(L, 1);
		IPreference *pref = FindSettable(name, "SetPreferenceToDefault");
		if (pref == nullptr)
			COMMON_RETURN_SELF;
		pref->LoadDefault();
		if (LOG != nullptr)
			LOG->LogTrace("Restored preference \"%s\" to default \"%s\"", name.c_str(),
				pref->ToString().c_str());
		COMMON_RETURN_SELF;
	}

	static int PreferenceExists(PrefsManager *p, lua_State *L)
	{
		const std::string name = luaL_checkstring(L, 1);
		lua_pushboolean(L, IPreference::FindByName(name) != nullptr);
		return 1;
	}

	static int SavePreferences(PrefsManager *p, lua_State *L)
	{
		p->SavePreferences();
		COMMON_RETURN_SELF;
	}

	LunaPrefsManager() : Luna<PrefsManager>("PrefsManager")
	{
		ADD_METHOD(GetPreference);
		ADD_METHOD(SetPreference);
		ADD_METHOD(SetPreferenceToDefault);
		ADD_METHOD(PreferenceExists);
		ADD_METHOD(SavePreferences);
	}

private:
	// The named preference when a script may change it; otherwise reports
	// why not and gives null.
	static IPreference *FindSettable(const std::string &name, const char *method)
	{
		IPreference *pref = IPreference::FindByName(name);
		if (pref == nullptr)
		{
			ReportScriptErrorFmt("%s: unknown preference \"%s\"", method, name.c_str());
			return nullptr;
		}
		if (pref->IsImmutable())
		{
			ReportScriptErrorFmt("SetPreference: preference \"%s\" is immutable", name.c_str());
			return nullptr;
		}
		return pref;
	}
};

LUA_REGISTER_CLASS(PrefsManager)
