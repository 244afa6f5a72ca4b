#pragma once
// The preferences manager PREFSMAN: the program's central preference set,
// the preference files and the per-game sets of announcer, theme and default
// modifiers. Files: "Data/Defaults.ini" gives defaults, "Save/Preferences.ini"
// the saved values (the only file written), "Data/Static.ini" values that
// win over everything and are never saved; "Data/Type.txt" or the option
// "--Type" names the section the two "Data/" files are read from.

#include <map>
#include <string>

#include "EnumHelper.h"
#include "GameConstantsAndTypes.h"
#include "Preference.h"

class IniFile;
struct lua_State;

enum SyncOffset
{
	SyncOffset_NULL,
	SyncOffset_UTR,
	NUM_SyncOffset,
	SyncOffset_Invalid
};
const std::string &SyncOffsetToString(SyncOffset value);
SyncOffset StringToSyncOffset(const std::string &text);
LuaDeclareType(SyncOffset);
DECLARE_PREFERENCE_ENUM_TRAITS(SyncOffset)

enum ProfileSortOrder
{
	ProfileSortOrder_Priority,
	ProfileSortOrder_Recent,
	ProfileSortOrder_Alphabetical,
	ProfileSortOrder_CreationTime,
	NUM_ProfileSortOrder,
	ProfileSortOrder_Invalid
};
const std::string &ProfileSortOrderToString(ProfileSortOrder value);
ProfileSortOrder StringToProfileSortOrder(const std::string &text);
LuaDeclareType(ProfileSortOrder);
DECLARE_PREFERENCE_ENUM_TRAITS(ProfileSortOrder)

enum BackgroundFitMode
{
	BackgroundFitMode_CoverDistort,
	BackgroundFitMode_CoverPreserve,
	BackgroundFitMode_FitInside,
	BackgroundFitMode_FitInsideAvoidLetter,
	BackgroundFitMode_FitInsideAvoidPillar,
	NUM_BackgroundFitMode,
	BackgroundFitMode_Invalid
};
const std::string &BackgroundFitModeToString(BackgroundFitMode value);
BackgroundFitMode StringToBackgroundFitMode(const std::string &text);
LuaDeclareType(BackgroundFitMode);
DECLARE_PREFERENCE_ENUM_TRAITS(BackgroundFitMode)

enum CourseSortOrders
{
	CourseSortOrders_Preferred,
	CourseSortOrders_Songs,
	CourseSortOrders_Meter,
	CourseSortOrders_MeterSum,
	CourseSortOrders_MeterRank,
	NUM_CourseSortOrders,
	CourseSortOrders_Invalid
};
const std::string &CourseSortOrdersToString(CourseSortOrders value);
CourseSortOrders StringToCourseSortOrders(const std::string &text);
LuaDeclareType(CourseSortOrders);
DECLARE_PREFERENCE_ENUM_TRAITS(CourseSortOrders)

enum AttractSoundFrequency
{
	AttractSoundFrequency_Never,
	AttractSoundFrequency_EveryTime,
	AttractSoundFrequency_Every2Times,
	AttractSoundFrequency_Every3Times,
	AttractSoundFrequency_Every4Times,
	AttractSoundFrequency_Every5Times,
	NUM_AttractSoundFrequency,
	AttractSoundFrequency_Invalid
};
const std::string &AttractSoundFrequencyToString(AttractSoundFrequency value);
AttractSoundFrequency StringToAttractSoundFrequency(const std::string &text);
LuaDeclareType(AttractSoundFrequency);
DECLARE_PREFERENCE_ENUM_TRAITS(AttractSoundFrequency)

enum HighResolutionTextures
{
	HighResolutionTextures_Auto,
	HighResolutionTextures_ForceOff,
	HighResolutionTextures_ForceOn,
	NUM_HighResolutionTextures,
	HighResolutionTextures_Invalid
};
const std::string &HighResolutionTexturesToString(HighResolutionTextures value);
HighResolutionTextures StringToHighResolutionTextures(const std::string &text);
LuaDeclareType(HighResolutionTextures);
DECLARE_PREFERENCE_ENUM_TRAITS(HighResolutionTextures)

enum ImageCacheMode
{
	ImageCacheMode_Off,
	ImageCacheMode_LowResPreload,
	ImageCacheMode_LowResLoadOnDemand,
	ImageCacheMode_Full,
	NUM_ImageCacheMode,
	ImageCacheMode_Invalid
};
const std::string &ImageCacheModeToString(ImageCacheMode value);
ImageCacheMode StringToImageCacheMode(const std::string &text);
LuaDeclareType(ImageCacheMode);
DECLARE_PREFERENCE_ENUM_TRAITS(ImageCacheMode)

enum ShowDancingCharacters
{
	ShowDancingCharacters_Off,
	ShowDancingCharacters_Random,
	ShowDancingCharacters_Select,
	NUM_ShowDancingCharacters,
	ShowDancingCharacters_Invalid
};
const std::string &ShowDancingCharactersToString(ShowDancingCharacters value);
ShowDancingCharacters StringToShowDancingCharacters(const std::string &text);
LuaDeclareType(ShowDancingCharacters);
DECLARE_PREFERENCE_ENUM_TRAITS(ShowDancingCharacters)

enum RandomBackgroundMode
{
	RandomBackgroundMode_Off,
	RandomBackgroundMode_Animations,
	RandomBackgroundMode_RandomMovies,
	NUM_RandomBackgroundMode,
	RandomBackgroundMode_Invalid
};
const std::string &RandomBackgroundModeToString(RandomBackgroundMode value);
RandomBackgroundMode StringToRandomBackgroundMode(const std::string &text);
LuaDeclareType(RandomBackgroundMode);
DECLARE_PREFERENCE_ENUM_TRAITS(RandomBackgroundMode)

enum GetRankingName
{
	GetRankingName_Off,
	GetRankingName_On,
	GetRankingName_List,
	NUM_GetRankingName,
	GetRankingName_Invalid
};
const std::string &GetRankingNameToString(GetRankingName value);
GetRankingName StringToGetRankingName(const std::string &text);
LuaDeclareType(GetRankingName);
DECLARE_PREFERENCE_ENUM_TRAITS(GetRankingName)

enum Maybe
{
	Maybe_Ask,
	Maybe_No,
	Maybe_Yes,
	NUM_Maybe,
	Maybe_Invalid
};
const std::string &MaybeToString(Maybe value);
Maybe StringToMaybe(const std::string &text);
LuaDeclareType(Maybe);
DECLARE_PREFERENCE_ENUM_TRAITS(Maybe)

enum AllowW1
{
	AllowW1_Never,
	AllowW1_CoursesOnly,
	AllowW1_Everywhere,
	NUM_AllowW1,
	AllowW1_Invalid
};
const std::string &AllowW1ToString(AllowW1 value);
AllowW1 StringToAllowW1(const std::string &text);
LuaDeclareType(AllowW1);
DECLARE_PREFERENCE_ENUM_TRAITS(AllowW1)

enum MusicWheelUsesSections
{
	MusicWheelUsesSections_Never,
	MusicWheelUsesSections_Always,
	MusicWheelUsesSections_ABCOnly,
	NUM_MusicWheelUsesSections,
	MusicWheelUsesSections_Invalid
};
const std::string &MusicWheelUsesSectionsToString(MusicWheelUsesSections value);
MusicWheelUsesSections StringToMusicWheelUsesSections(const std::string &text);
LuaDeclareType(MusicWheelUsesSections);
DECLARE_PREFERENCE_ENUM_TRAITS(MusicWheelUsesSections)

DECLARE_PREFERENCE_ENUM_TRAITS(TapNoteScore)

// The per-game part of the preferences.
struct GamePreferenceSet
{
	std::string m_sAnnouncer;
	std::string m_sTheme = "_fallback";
	std::string m_sDefaultModifiers;
};

class PrefsManager
{
public:
	// Builds every member, reads the preference files and publishes "PREFSMAN".
	PrefsManager();
	virtual ~PrefsManager();
	PrefsManager(const PrefsManager &) = delete;
	PrefsManager &operator=(const PrefsManager &) = delete;

	void ReadPreferences();
	// Writes "Save/Preferences.ini" whole; a failed write is only logged.
	virtual void SavePreferences();
	// Every preference back to its default, game sets dropped, the static
	// file applied again, then saved.
	void ResetToDefaults();
	// Keeps the outgoing game's set and applies the new game's.
	void SetCurrentGame(const std::string &game);
	const std::string &GetCurrentGame() const { return m_sCurrentGame.Get(); }

	static std::string GetTypeSectionName();

	// Pushes the manager as a "PrefsManager" object.
	void PushSelf(lua_State *L);

	Preference<std::string> m_sCurrentGame;
	Preference<std::string> m_sAnnouncer;
	Preference<std::string> m_sTheme;
	Preference<std::string> m_sDefaultModifiers;

	std::map<std::string, GamePreferenceSet> m_mapGameNameToGamePrefs;

	Preference<bool> m_bWindowed;
	Preference<std::string> m_sDisplayId;
	Preference<int> m_iDisplayWidth;
	Preference<int> m_iDisplayHeight;
	Preference<float> m_fDisplayAspectRatio;
	Preference<int> m_iDisplayColorDepth;
	Preference<int> m_iTextureColorDepth;
	Preference<int> m_iMovieColorDepth;
	Preference<bool> m_bStretchBackgrounds;
	Preference<BackgroundFitMode> m_BackgroundFitMode;
	Preference<HighResolutionTextures> m_HighResolutionTextures;
	Preference<int> m_iMaxTextureResolution;
	Preference<int> m_iRefreshRate;
	Preference<bool> m_bAllowMultitexture;
	Preference<bool> m_bFullscreenIsBorderlessWindow;
	Preference<bool> m_bShowStats;
	Preference<bool> m_bShowBanners;
	Preference<bool> m_bShowMouseCursor;
	Preference<bool> m_bHiddenSongs;
	Preference<bool> m_bVsync;
	Preference<bool> m_bFastNoteRendering;
	Preference<bool> m_bInterlaced;
	Preference<bool> m_bPAL;
	Preference<bool> m_bDelayedTextureDelete;
	Preference<bool> m_bDelayedModelDelete;
	Preference<ImageCacheMode> m_ImageCache;
	Preference<bool> m_bFastLoad;
	Preference<std::string> m_sNeverCacheList;
	Preference<bool> m_bOnlyDedicatedMenuButtons;
	Preference<bool> m_bMenuTimer;
	Preference<float> m_fLifeDifficultyScale;
	Preference<bool> m_bRateModsAffectFGChanges;
	Preference<int> m_iRegenComboAfterMiss;
	Preference<int> m_iMaxRegenComboAfterMiss;
	Preference<bool> m_bMercifulDrain;
	Preference<bool> m_bHarshHotLifePenalty;
	Preference<bool> m_bMinimum1FullSongInCourses;
	Preference<bool> m_bFailOffInBeginner;
	Preference<bool> m_bFailOffForFirstStageEasy;
	Preference<bool> m_bMercifulBeginner;
	Preference<bool> m_bMercifulSuperMeter;
	Preference<bool> m_bDelayedBack;
	Preference<bool> m_bAllowHoldForOptions;
	Preference<bool> m_bShowInstructions;
	Preference<bool> m_bShowCaution;
	Preference<bool> m_bShowNativeLanguage;
	Preference<int> m_iArcadeOptionsNavigation;
	Preference<bool> m_bThreeKeyNavigation;
	Preference<MusicWheelUsesSections> m_MusicWheelUsesSections;
	Preference<int> m_iMusicWheelSwitchSpeed;
	Preference<bool> m_bRandomPrioritizeDifficulty;
	Preference<AllowW1> m_AllowW1;
	Preference<bool> m_bEventMode;
	Preference<bool> m_bRealEventMode;
	Preference<bool> m_bLimitedLateJoin;
	Preference<bool> m_bSinglePlayerOnly;
	Preference<bool> m_bFamilyFilter;
	Preference<bool> m_bPublicPerformanceOnly;
	Preference<int> m_iCoinsPerCredit;
	Preference<int> m_iMaxNumCredits;
	Preference<int> m_iSongsPerPlay;
	Preference<bool> m_bDelayedCreditsReconcile;
	Preference<bool> m_bComboContinuesBetweenSongs;
	Preference<bool> m_bAllowMultipleToasties;
	Preference<TapNoteScore> m_MinTNSToHideNotes;
	Preference<Maybe> m_ShowSongOptions;
	Preference<bool> m_bPercentageScoring;
	Preference<float> m_fMinPercentageForMachineSongHighScore;
	Preference<float> m_fMinPercentageForMachineCourseHighScore;
	Preference<bool> m_bDisqualification;
	Preference<bool> m_bAutogenSteps;
	Preference<bool> m_bAutogenGroupCourses;
	Preference<bool> m_bOnlyPreferredDifficulties;
	Preference<bool> m_bBreakComboToGetItem;
	Preference<bool> m_bLockCourseDifficulties;
	Preference<ShowDancingCharacters> m_ShowDancingCharacters;
	Preference<bool> m_bUseUnlockSystem;
	Preference<float> m_fGlobalOffsetSeconds;
	Preference<SyncOffset> m_DefaultSyncOffset;
	Preference<int> m_iProgressiveLifebar;
	Preference<int> m_iProgressiveStageLifebar;
	Preference<int> m_iProgressiveNonstopLifebar;
	Preference<bool> m_bShowBeginnerHelper;
	Preference<bool> m_bDisableScreenSaver;
	Preference<std::string> m_sLanguage;
	Preference<std::string> m_sMemoryCardProfileSubdir;
	Preference<int> m_iProductID;
	Preference<int> m_iCenterImageTranslateX;
	Preference<int> m_iCenterImageTranslateY;
	Preference<int> m_iCenterImageAddWidth;
	Preference<int> m_iCenterImageAddHeight;
	Preference<AttractSoundFrequency> m_AttractSoundFrequency;
	Preference<bool> m_bAllowExtraStage;
	Preference<int> m_iMaxHighScoresPerListForMachine;
	Preference<int> m_iMaxHighScoresPerListForPlayer;
	Preference<bool> m_bAllowMultipleHighScoreWithSameName;
	Preference<bool> m_bDisableUploadDir;
	Preference<bool> m_bCelShadeModels;
	Preference<bool> m_bPreferredSortUsesGroups;
	Preference<float> m_fDebounceCoinInputTime;
	Preference<bool> m_bResetCoinsAtStartup;
	Preference<float> m_fPadStickSeconds;
	Preference<float> m_fEditRecordModeLeadIn;
	Preference<int> m_iEditClearPromptThreshold;
	Preference<bool> m_bForceMipMaps;
	Preference<bool> m_bTrilinearFiltering;
	Preference<bool> m_bAnisotropicFiltering;
	Preference<bool> m_bSignProfileData;
	Preference<ProfileSortOrder> m_ProfileSortOrder;
	Preference<bool> m_bProfileSortOrderAscending;
	Preference<CourseSortOrders> m_CourseSortOrder;
	Preference<bool> m_bSubSortByNumSteps;
	Preference<GetRankingName> m_GetRankingName;
	Preference<std::string> m_sAdditionalSongFoldersReadOnly;
	Preference<std::string> m_sAdditionalSongFoldersWritable;
	Preference<std::string> m_sAdditionalCourseFoldersReadOnly;
	Preference<std::string> m_sAdditionalCourseFoldersWritable;
	Preference<std::string> m_sAdditionalFoldersReadOnly;
	Preference<std::string> m_sAdditionalFoldersWritable;
	Preference<std::string> m_sDefaultTheme;
	Preference<std::string> m_sLastSeenVideoDriver;
	Preference<std::string> m_sVideoRenderers;
	Preference<bool> m_bSmoothLines;
	Preference<int> m_iSoundWriteAhead;
	Preference<std::string> m_sSoundDevice;
	Preference<int> m_iSoundPreferredSampleRate;
	Preference<std::string> m_sLightsStepsDifficulty;
	Preference<bool> m_bLightsSimplifyBass;
	Preference<bool> m_bLightsBassParallel;
	Preference<bool> m_bAllowUnacceleratedRenderer;
	Preference<bool> m_bThreadedInput;
	Preference<bool> m_bThreadedMovieDecode;
	Preference<std::string> m_sTestInitialScreen;
	Preference<bool> m_bDebugLights;
	Preference<bool> m_bMonkeyInput;
	Preference<std::string> m_sMachineName;
	Preference<std::string> m_sCoursesToShowRanking;
	Preference<bool> m_bMuteActions;
	Preference<bool> m_bAllowSongDeletion;
	Preference<bool> m_bQuirksMode;
	Preference<bool> m_bCustomSongsEnable;
	Preference<unsigned> m_uCustomSongsMaxCount;
	Preference<float> m_fCustomSongsLoadTimeout;
	Preference<float> m_fCustomSongsMaxSeconds;
	Preference<float> m_fCustomSongsMaxMegabytes;
	Preference<bool> m_bDebugMenuEnabled;
	Preference<bool> m_bLogToDisk;
	Preference<bool> m_bForceLogFlush;
	Preference<bool> m_bShowLogOutput;
	Preference<bool> m_bLogSkips;
	Preference<bool> m_bLogCheckpoints;
	Preference<bool> m_bShowLoadingWindow;
	Preference<bool> m_bPseudoLocalize;
	Preference<bool> m_bShowThemeErrors;
	Preference<std::string> m_sAdditionalSongFolders;
	Preference<std::string> m_sAdditionalCourseFolders;
	Preference<std::string> m_sAdditionalFolders;

private:
	void ApplyIniSection(const IniFile &ini, const std::string &section, bool isStatic);
	void ApplyIniSectionDefaults(const IniFile &ini, const std::string &section);
	void ApplyIniFile(const std::string &path, const std::string &section, bool isStatic);
	void ApplyIniFileDefaults(const std::string &path, const std::string &section);
	void LoadGameSets(const std::string &path);
	void CaptureGameSet();
	void ApplyGameSet();
	void ApplyStaticFile();
	void WriteToIni(IniFile &ini);
	void CarryOverFolderPreferences();
};

// Null until the main routine creates the preferences manager.
extern PrefsManager *PREFSMAN;
