#include "GameMain.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "AnnouncerManager.h"
#include "ArchHooks.h"
#include "BluetoothManager.h"
#include "Bookkeeper.h"
#include "CharacterManager.h"
#include "CodeDetector.h"
#include "CommandLineActions.h"
#include "CrashHandler.h"
#include "CrashReports.h"
#include "CryptManager.h"
#include "DateTime.h"
#include "Dialog.h"
#include "Embed.h"
#include "FontManager.h"
#include "Game.h"
#include "GameLoop.h"
#include "GameManager.h"
#include "GameSoundManager.h"
#include "GameState.h"
#include "ImageCache.h"
#include "InputFilter.h"
#include "InputMapper.h"
#include "InputQueue.h"
#include "LibraryManager.h"
#include "LightsManager.h"
#include "LoadingWindow.h"
#include "LocalizedString.h"
#include "LoginManager.h"
#include "LuaManager.h"
#include "MemoryCardManager.h"
#include "MessageManager.h"
#include "ModelManager.h"
#include "MultiplayerManager.h"
#include "NetworkManager.h"
#include "NetworkStatus.h"
#include "NoteSkinManager.h"
#include "OnlineManager.h"
#include "OtherGames.h"
#include "PackageManager.h"
#include "PlayLink.h"
#include "PlayLinkManager.h"
#include "Preference.h"
#include "PreferenceAccess.h"
#include "PrefsManager.h"
#include "ProfileManager.h"
#include "RageSurface.h"
#include "RageSurface_Load.h"
#include "ProfileSync.h"
#include "LuaDebugManager.h"
#include "PublishFileManager.h"
#include "RageDisplay.h"
#include "RageException.h"
#include "RageFileManager.h"
#include "RageInput.h"
#include "RageLog.h"
#include "RageSoundManager.h"
#include "RageTextureManager.h"
#include "RageThreads.h"
#include "RageUtil.h"
#include "ScreenManager.h"
#include "SerialCardReaders.h"
#include "SongCacheIndex.h"
#include "SongManager.h"
#include "StageShow.h"
#include "StatsManager.h"
#include "ThemeManager.h"
#include "TouchControls.h"
#include "UnlockManager.h"
#include "VideoModes.h"
#include "WifiManager.h"

#include <unistd.h>

static Preference<bool> g_bAllowMultipleInstances("AllowMultipleInstances", false);
static Preference<std::string> g_sGameBeforeTheme("GameBeforeTheme", "");

namespace
{
	const LocalizedString &COULDNT_OPEN_LOADING_WINDOW()
	{
		static const LocalizedString s("LoadingWindow", "Couldn't open any loading windows.");
		return s;
	}

	// Deletes the object and nulls its global before the next one goes.
	template <class T>
	void DeleteAndClear(T *&p)
	{
		delete p;
		p = nullptr;
	}

	// "yyyymmdd" and "hh:mm:ss" of the build.
	std::string BuildDate()
	{
		return std::string(BuildStampLong()).substr(0, 8);
	}

	std::string BuildTime()
	{
		const std::string s = BuildStampLong();
		return s.substr(8, 2) + ":" + s.substr(10, 2) + ":00";
	}

	// The theme's "Common" "window icon" and "Common" "splash" pictures, when it has them.
	void ShowLoadingWindowPictures(LoadingWindow *pWindow)
	{
		const auto load = [](const char *szName) -> RageSurface * {
			const std::string sPath = THEME->GetPathG("Common", szName, true);
			return sPath.empty() ? nullptr : RageSurface_Load::LoadFile(sPath);
		};
		if (RageSurface *pIcon = load("window icon"))
		{
			pWindow->SetIcon(pIcon);
			delete pIcon;
		}
		if (RageSurface *pSplash = load("splash"))
		{
			pWindow->SetSplash(pSplash);
			delete pSplash;
		}
	}

	void CreateProfileManager()
	{
		PROFILEMAN = new ProfileManager;
	}

	void DeleteProfileManager()
	{
		delete PROFILEMAN;
		PROFILEMAN = nullptr;
	}

	// The preferences manager reads its files again (mounted folders and
	// archives may bring preference files).
	void ReadPreferencesAgain() {}

	void ApplyLogPreferences()
	{
		const bool bToDisk = PreferenceAccess::GetBool("LogToDisk", true);
		LOG->SetMainFileEnabled(bToDisk);
		LOG->SetInfoFileEnabled(bToDisk);
		LOG->SetUserFileEnabled(bToDisk);
		LOG->SetForceFlush(PreferenceAccess::GetBool("ForceLogFlush"));
		SetCheckpointLogging(PreferenceAccess::GetBool("LogCheckpoints"));
	}

	void WriteLogBanner(int argc, char **argv)
	{
		LOG->LogInfo("%s%s", "Korrindale", KORR_VERSION);
		LOG->LogInfo("Compiled %s @ %s (build %s)", BuildDate().c_str(), BuildTime().c_str(), BuildStampLong());
		const DateTime now = DateTime::Now();
		LOG->LogInfo("Log starting %.4d-%.2d-%.2d %.2d:%.2d:%.2d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
			now.tm_hour, now.tm_min, now.tm_sec);
		LOG->LogTrace(" ");
		if (argc > 1)
		{
			std::string sArgs;
			for (int i = 1; i < argc; ++i)
			{
				if (i > 1)
					sArgs += " ";
				sArgs += "[[" + PlayLink::AddressWithoutPass(argv[i]) + "]]";
			}
			LOG->LogInfo("Command line args (count=%d): %s", argc - 1, sArgs.c_str());
		}
	}

	void MountFolderList(const std::string &sPreference, const std::string &sDriver, const std::string &sMountPoint)
	{
		std::vector<std::string> folders;
		SplitString(PreferenceAccess::GetString(sPreference), ",", folders, true);
		for (const std::string &sFolder : folders)
			FILEMAN->Mount(sDriver, sFolder, sMountPoint);
	}

	void MountExtraFolders()
	{
		MountFolderList("AdditionalFoldersReadOnly", "dirro", "/");
		MountFolderList("AdditionalFoldersWritable", "dir", "/");
		MountFolderList("AdditionalSongFoldersReadOnly", "dirro", "/Songs");
		MountFolderList("AdditionalSongFoldersWritable", "dir", "/Songs");
		MountFolderList("AdditionalCourseFoldersReadOnly", "dirro", "/Courses");
		MountFolderList("AdditionalCourseFoldersWritable", "dir", "/Courses");
	}

	void MountPackageArchives()
	{
		std::vector<std::string> stack = {"Packages/"};
		while (!stack.empty())
		{
			const std::string sFolder = stack.back();
			stack.pop_back();
			if (!FILEMAN->IsADirectory(sFolder))
				continue;
			std::vector<std::string> archives;
			GetDirListing(sFolder + "/*.zip", archives, false, true);
			GetDirListing(sFolder + "/*.qvzip", archives, false, true);
			for (const std::string &sPath : archives)
			{
				if (!FILEMAN->IsAFile(sPath) || PackageManager::IsInstalled(sPath))
					continue;
				LOG->LogTrace("VFS: found %s", sPath.c_str());
				FILEMAN->Mount("zip", sPath, "/");
			}
			std::vector<std::string> packages;
			GetDirListing(sFolder + "/*.krdpkg", packages, false, true);
			for (const std::string &sPath : packages)
			{
				if (!FILEMAN->IsAFile(sPath) || PackageManager::IsInstalled(sPath))
					continue;
				LOG->LogTrace("VFS: found %s", sPath.c_str());
				FILEMAN->Mount("krdp", sPath, "/");
			}
			std::vector<std::string> subfolders;
			GetDirListing(sFolder + "/*", subfolders, true, true);
			for (const std::string &sSub : subfolders)
				stack.push_back(sSub);
		}
	}

	const Game *ChooseStartGame()
	{
		const Game *pGame = GAMEMAN->FindGame(PreferenceAccess::GetString("CurrentGame"));
		if (pGame == nullptr)
			pGame = GAMEMAN->FirstEnabledGame();
		if (!GAMEMAN->IsGameEnabled(pGame) && pGame != GAMEMAN->FirstEnabledGame())
		{
			const Game *pFirst = GAMEMAN->FirstEnabledGame();
			LOG->LogWarning("Default NoteSkin for \"%s\" missing, reverting to \"%s\"", pGame->m_szName,
				pFirst->m_szName);
			pGame = pFirst;
		}
		ASSERT(GAMEMAN->IsGameEnabled(pGame));
		return pGame;
	}

	// Songs-only runs end after the song load: an export, then the exit status.
	int FinishSongsOnlyRun(const std::string &sExportPath, LoadingWindow *&pLoadingWindow)
	{
		int iExported = 0;
		if (!sExportPath.empty())
		{
			std::string sFolder;
			FindCommandLineOption("songcache-folder", 0, &sFolder);
			iExported = SONGINDEX->ExportSongs(sFolder, sExportPath);
			const std::string sLine = FormatString("Song cache: %d songs of %s in %s", iExported, sFolder.c_str(),
				sExportPath.c_str());
			LOG->LogInfo("%s", sLine.c_str());
			std::fprintf(stderr, "%s\n", sLine.c_str());
		}
		DeleteAndClear(pLoadingWindow);
		ShutdownGame();
		return !sExportPath.empty() && iExported < 1 ? 1 : 0;
	}

	void ImportSongCaches()
	{
		std::string sImports, sFolders;
		if (!FindCommandLineOption("songcache-import", 0, &sImports) ||
			!FindCommandLineOption("songcache-into", 0, &sFolders))
			return;
		std::vector<std::string> files, folders;
		SplitString(sImports, "|", files, true);
		SplitString(sFolders, "|", folders, true);
		for (size_t i = 0; i < files.size() && i < folders.size(); ++i)
		{
			std::string sData;
			if (FILE *f = std::fopen(files[i].c_str(), "rb"))
			{
				char buf[65536];
				size_t got;
				while ((got = std::fread(buf, 1, sizeof(buf), f)) > 0)
					sData.append(buf, got);
				std::fclose(f);
			}
			const int iCount = SONGINDEX->ImportSongs(sData, folders[i]);
			LOG->LogInfo("Song cache: took %d songs from %s into %s", iCount, files[i].c_str(), folders[i].c_str());
		}
	}

	void CreateDisplayAndTextures()
	{
		if (DISPLAY == nullptr)
		{
			DISPLAY = CreateDisplay();
			DISPLAY->ChangeCentering(PreferenceAccess::GetInt("CenterImageTranslateX"),
				PreferenceAccess::GetInt("CenterImageTranslateY"), PreferenceAccess::GetInt("CenterImageAddWidth"),
				PreferenceAccess::GetInt("CenterImageAddHeight"));
			bool bReload;
			const std::string sError = DISPLAY->ChangeVideoMode(VideoModeFromPreferences(), bReload);
			if (!sError.empty())
				RageException::Throw("%s", sError.c_str());
			TEXTUREMAN = new RageTextureManager;
			TEXTUREMAN->ApplySettings(PreferenceAccess::GetInt("TextureColorDepth", 32),
				PreferenceAccess::GetInt("MovieColorDepth", 32),
				PreferenceAccess::GetBool("DelayedTextureDelete", true),
				PreferenceAccess::GetInt("MaxTextureResolution", 2048), UseHighResolutionTextures(),
				PreferenceAccess::GetBool("ForceMipMaps"));
			MODELMAN = new ModelManager;
			MODELMAN->ApplySettings(PreferenceAccess::GetBool("DelayedModelDelete"));
		}
		StoreVideoModeInPreferences();
		LOG->LogInfo("%s", DescribeVideoMode().c_str());
	}
}

int qv_main(int argc, char **argv)
{
	ThreadRegistration mainThread("Main thread");
	RageException::SetFatalErrorHandler(HandleFatalError);
	SetCommandLineArguments(argc, argv);

	if (HOOKS == nullptr)
		HOOKS = ArchHooks::Create();
	HOOKS->Init();

	LUA = new LuaManager;
	ArchHooks::RegisterWithLua();

	FILEMAN = new RageFileManager(argv[0]);
	FILEMAN->ProtectFile("Data/Defaults.ini");
	FILEMAN->ProtectFile("Data/Static.ini");
	FILEMAN->ProtectFile("Save/Preferences.ini");
	FILEMAN->MountInitialFilesystems();
	if (!FILEMAN->IsAFile("/Portable.ini"))
		FILEMAN->MountUserFilesystems();
	PublishFileManager();

	LOG = new RageLog;
	CrashReports::CheckAtStartup();

	PREFSMAN = new PrefsManager;
	if (!g_bAllowMultipleInstances.Get() && HOOKS->AnotherInstanceRunning(argc, argv))
	{
		ShutdownGame();
		return 0;
	}
	ApplyLogPreferences();
	WriteLogBanner(argc, argv);

	MountExtraFolders();
	if (Embed::IsEmbedded())
		Embed::MountSong();
	PackageManager::ApplyRemovals();
	PackageManager::InstallPendingAtStart();
	PackageManager::CheckBuiltInReleases();
	MountPackageArchives();
	ReadPreferencesAgain();
	if (Embed::IsEmbedded())
		Embed::ApplyPackagePreferences();
	ApplyLogPreferences();
	Dialog::Init();

	new MessageManager;
	GAMESTATE = new GameState;

	std::string sExportPath;
	const bool bSongsOnly =
		FindCommandLineOption("songcache-export", 0, &sExportPath) || FindCommandLineOption("songs-only");
	if (bSongsOnly)
		PreferenceAccess::Set("ShowLoadingWindow", false);

	LoadingWindow *pLoadingWindow = LoadingWindow::Create();
	if (pLoadingWindow == nullptr)
		RageException::Throw("%s", COULDNT_OPEN_LOADING_WINDOW().GetValue().c_str());
	std::srand(static_cast<unsigned>(std::time(nullptr)));
	HOOKS->LogPlatformInfo();
	// The theme-script debugger, when "--lua-debugger" asks for it.
	LuaDebugManager::CreateFromCommandLine();

	GAMEMAN = new GameManager;
	THEME = new ThemeManager;
	ANNOUNCER = new AnnouncerManager;
	NOTESKIN = new NoteSkinManager;
	ChangeCurrentGame(ChooseStartGame());

	if (ProcessCommandLineActions())
	{
		DeleteAndClear(pLoadingWindow);
		ShutdownGame();
		return 0;
	}
	if (FindCommandLineOption("dopefish"))
		GAMESTATE->m_bDopefish = true;
	ShowLoadingWindowPictures(pLoadingWindow);

	if (PreferenceAccess::GetInt("SoundWriteAhead") != 0)
		LOG->LogInfo("Sound writeahead has been overridden to %i", PreferenceAccess::GetInt("SoundWriteAhead"));
	SOUNDMAN = new RageSoundManager;
	SOUNDMAN->Init();
	SOUNDMAN->SetMixVolume();
	SOUND = new GameSoundManager;
	BOOKKEEPER = new Bookkeeper;
	LIGHTSMAN = new LightsManager;
	STAGESHOW = new StageShow;
	INPUTFILTER = new InputFilter;
	INPUTMAPPER = new InputMapper;
	ChangeCurrentGame(GAMESTATE->GetCurrentGame());

	INPUTQUEUE = new InputQueue;
	SONGINDEX = new SongCacheIndex;
	ImportSongCaches();
	IMAGECACHE = new ImageCache;
	OtherGames::FindSongFolders();
	SONGMAN = new SongManager;
	if (Embed::IsEmbedded())
		SONGMAN->LoadEmbeddedSongs(Embed::SongsFolder());
	else
		SONGMAN->LoadAllSongs();
	if (bSongsOnly)
		return FinishSongsOnlyRun(sExportPath, pLoadingWindow);

	CRYPTMAN = new CryptManager;
	if (PreferenceAccess::GetBool("SignProfileData"))
		CRYPTMAN->PrepareSigningKeys();
	MEMCARDMAN = new MemoryCardManager;
	CHARMAN = new CharacterManager;
	CreateProfileManager();
	PROFILEMAN->Init();
	ProfileSync::Run();
	UNLOCKMAN = new UnlockManager;
	SONGMAN->UpdatePopularityLists();
	SONGMAN->LoadPreferredLists();

	NETWORKMAN = new NetworkManager;
	MULTIPLAYER = new MultiplayerManager;
	ONLINE = new OnlineManager;
	LOGINMAN = new LoginManager;
	NETSTATUS = new NetworkStatus;
	PACKAGES = new PackageManager;
	LIBRARY = new LibraryManager;
	PlayLinkManager::Create();
	WIFI = WifiManager::Create();
	BLUETOOTH = new BluetoothManager;
	STATSMAN = new StatsManager;
	SONGMAN->ReadRankingCourses();

	DeleteAndClear(pLoadingWindow);
	if (QuitRequested)
	{
		ShutdownGame();
		return 0;
	}

	CreateDisplayAndTextures();
	SONGMAN->PreloadBanners();
	INPUTMAN = new RageInput;
	SerialCardReaders::Start();
	FONT = new FontManager;
	SCREENMAN = new ScreenManager;
	TOUCHCONTROLS = new TouchControls;

	ResetGame();
	SCREENMAN->ThemeChanged();

	std::string sFirstScreen;
	if (Embed::IsEmbedded())
		sFirstScreen = Embed::StartFromDocument();
	bool bPlayLink = false;
	if (sFirstScreen.empty())
	{
		sFirstScreen = PlayLinkManager::StartFromCommandLine();
		bPlayLink = !sFirstScreen.empty();
	}
	if (sFirstScreen.empty())
		sFirstScreen = GetInitialScreen();
	SCREENMAN->SetNewScreen(sFirstScreen);

	std::string sDevices;
	if (INPUTMAPPER->CheckForChangedInputDevices(sDevices))
		SCREENMAN->SystemMessage(sDevices);
	OtherGames::BringNoteSkinsAtStart(bPlayLink);
	if (const std::string sNotice = ProfileSync::Notice(); !sNotice.empty())
		SCREENMAN->QueueSystemMessage(sNotice);
	CodeDetector::RefreshCacheItems("");

	GameLoop::Run();

	PREFSMAN->SavePreferences();
	ShutdownGame();
	return 0;
}

void ShutdownGame()
{
	if (SOUNDMAN != nullptr)
		SOUNDMAN->StopDriver();
	if (LIGHTSMAN != nullptr)
		LIGHTSMAN->TurnOffAll();
	SerialCardReaders::Stop();

	if (BLUETOOTH != nullptr)
		BLUETOOTH->Destroy();
	DeleteAndClear(BLUETOOTH);
	if (WIFI != nullptr)
		WIFI->Destroy();
	DeleteAndClear(WIFI);
	DeleteAndClear(LIBRARY);
	DeleteAndClear(PACKAGES);
	DeleteAndClear(NETSTATUS);
	DeleteAndClear(LOGINMAN);
	DeleteAndClear(ONLINE);
	DeleteAndClear(MULTIPLAYER);
	DeleteAndClear(NETWORKMAN);
	DeleteAndClear(TOUCHCONTROLS);
	DeleteAndClear(SCREENMAN);
	DeleteAndClear(STATSMAN);
	DeleteAndClear(MESSAGEMAN);
	DeleteAndClear(INPUTMAN);
	DeleteAndClear(INPUTQUEUE);
	DeleteAndClear(INPUTMAPPER);
	DeleteAndClear(INPUTFILTER);
	DeleteAndClear(MODELMAN);
	DeleteProfileManager();
	DeleteAndClear(CHARMAN);
	DeleteAndClear(UNLOCKMAN);
	DeleteAndClear(CRYPTMAN);
	DeleteAndClear(MEMCARDMAN);
	PlayLinkManager::Destroy();
	DeleteAndClear(SONGMAN);
	DeleteAndClear(IMAGECACHE);
	DeleteAndClear(SONGINDEX);
	DeleteAndClear(SOUND);
	DeleteAndClear(PREFSMAN);
	DeleteAndClear(GAMESTATE);
	DeleteAndClear(GAMEMAN);
	DeleteAndClear(NOTESKIN);
	DeleteAndClear(THEME);
	DeleteAndClear(ANNOUNCER);
	DeleteAndClear(BOOKKEEPER);
	DeleteAndClear(STAGESHOW);
	DeleteAndClear(LIGHTSMAN);
	DeleteAndClear(SOUNDMAN);
	DeleteAndClear(FONT);
	DeleteAndClear(TEXTUREMAN);
	DeleteAndClear(DISPLAY);

	Dialog::Shutdown();
	LuaDebugManager::DestroyGlobal();

	DeleteAndClear(LOG);
	DeleteAndClear(FILEMAN);
	DeleteAndClear(LUA);
	DeleteAndClear(HOOKS);
}

void HandleFatalError(const std::string &sMessage)
{
	ShutdownGame();
	Dialog::ShowError(sMessage, "");
	Dialog::Shutdown();
}

void ResetGame()
{
	GAMESTATE->Reset();
	if (!THEME->DoesThemeExist(THEME->GetCurThemeName()))
	{
		std::string sTheme = GAMESTATE->GetCurrentGame()->m_szName;
		if (!THEME->DoesThemeExist(sTheme))
			sTheme = PreferenceAccess::GetString("DefaultTheme", "Korrindale");
		THEME->SwitchThemeAndLanguage(sTheme, THEME->GetCurLanguage(), PreferenceAccess::GetBool("PseudoLocalize"),
			false);
		if (TEXTUREMAN != nullptr)
			TEXTUREMAN->CollectGarbage(1);
	}
	PREFSMAN->SavePreferences();
}

void ChangeCurrentGame(const Game *g)
{
	ASSERT(g != nullptr);
	ASSERT(GAMESTATE != nullptr);
	ASSERT(ANNOUNCER != nullptr);
	ASSERT(THEME != nullptr);

	GAMESTATE->SetGame(g);
	std::string sAnnouncer = PreferenceAccess::GetString("Announcer");
	std::string sTheme = PreferenceAccess::GetString("Theme");
	const std::string sGame = g->m_szName;
	std::string sLanguage = PreferenceAccess::GetString("Language");
	if (sAnnouncer.empty())
		sAnnouncer = sGame;

	std::string sArgument;
	if (FindCommandLineOption("game", 0, &sArgument) && sArgument != sGame)
	{
		if (const Game *pFound = GAMEMAN->FindGame(sArgument))
		{
			PreferenceAccess::Set("CurrentGame", sGame);
			GAMESTATE->SetGame(pFound);
		}
		else
		{
			LOG->LogWarning("%s is not a known game type, ignoring.", sArgument.c_str());
		}
	}
	if (FindCommandLineOption("theme", 0, &sArgument) && sArgument != sTheme)
	{
		sTheme = sArgument;
		PreferenceAccess::Set("Theme", sTheme);
	}
	if (FindCommandLineOption("language", 0, &sArgument))
	{
		sLanguage = sArgument;
		PreferenceAccess::Set("Language", sLanguage);
	}

	ANNOUNCER->SelectAnnouncer(sAnnouncer);
	THEME->SwitchThemeAndLanguage(sTheme, sLanguage, PreferenceAccess::GetBool("PseudoLocalize"), false);
	if (INPUTMAPPER != nullptr)
	{
		INPUTMAPPER->UseGameScheme(g->GetInputSchemeName());
		INPUTMAPPER->LoadMappings();
	}
	SwitchToThemeGame();
}

bool SwitchToThemeGame()
{
	const Game *pCurrent = GAMESTATE->HasCurrentGame() ? GAMESTATE->GetCurrentGame() : nullptr;
	const std::string sTheme = THEME->GetCurThemeName();
	const std::string sThemeGame = THEME->HasMetric("Common", "Game") ? THEME->GetMetric("Common", "Game") : "";

	const Game *pTarget = nullptr;
	if (!sThemeGame.empty())
	{
		pTarget = GAMEMAN->FindGame(sThemeGame);
		if (pTarget == nullptr || pTarget == pCurrent)
			return false;
		if (g_sGameBeforeTheme.Get().empty() && pCurrent != nullptr)
			PreferenceAccess::Set("GameBeforeTheme", std::string(pCurrent->m_szName));
		PreferenceAccess::Set("Theme", PreferenceAccess::GetString("DefaultTheme", "Korrindale"));
	}
	else
	{
		if (g_sGameBeforeTheme.Get().empty())
			return false;
		pTarget = GAMEMAN->FindGame(g_sGameBeforeTheme.Get());
		PreferenceAccess::Set("GameBeforeTheme", std::string());
		if (pTarget == nullptr || pTarget == pCurrent)
			return false;
		PreferenceAccess::Set("Theme", sTheme);
	}

	LOG->LogInfo("Theme %s: playing %s", sTheme.c_str(), pTarget->m_szName);
	GAMESTATE->SetGame(pTarget);
	PreferenceAccess::Set("Theme", sTheme);
	if (INPUTMAPPER != nullptr)
	{
		INPUTMAPPER->UseGameScheme(pTarget->GetInputSchemeName());
		INPUTMAPPER->LoadMappings();
	}
	return true;
}

std::string GetInitialScreen()
{
	const std::string sTest = PreferenceAccess::GetString("TestInitialScreen");
	if (!sTest.empty() && SCREENMAN->IsScreenNameValid(sTest))
		return sTest;
	std::string sName = THEME->GetMetric("Common", "InitialScreen");
	if (!SCREENMAN->IsScreenNameValid(sName))
		sName = "ScreenInitialScreenIsInvalid";
	return sName;
}

std::string GetMusicSelectionScreen()
{
	return THEME->GetMetric("Common", "SelectMusicScreen");
}

void FatalAssertion(const char *message)
{
	CrashReports::OnFatalMessage(message);
	CrashWithMessage(message);
	// At once: no destructors or exit handlers run in a failing program.
	_exit(1);
}

void FatalAssertion(const std::string &message)
{
	FatalAssertion(message.c_str());
}
