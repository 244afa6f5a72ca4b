// One frame of the game loop with nothing happening: the shipped theme's first
// screen on the null renderer with null sound, every manager the frame touches
// made as the main routine makes them (no songs, no input drivers).
//
// CPU time per frame (8 cores, other builds running, RelWithDebInfo):
// baseline 5.4 to 5.5 µs (the bottom screen's class compiled from its metric,
// the aspect preference searched by name and a precise clock reading per step,
// every frame); now 1.0 µs. Goal: 1.5 µs or less.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "AnnouncerManager.h"
#include "ArchHooks.h"
#include "BenchSupport.h"
#include "BluetoothManager.h"
#include "Dialog.h"
#include "FontManager.h"
#include "GameLoop.h"
#include "GameMain.h"
#include "GameManager.h"
#include "GameSoundManager.h"
#include "GameState.h"
#include "InputFilter.h"
#include "InputMapper.h"
#include "LibraryManager.h"
#include "LightsManager.h"
#include "LoginManager.h"
#include "LuaManager.h"
#include "MemoryCardManager.h"
#include "MessageManager.h"
#include "MultiplayerManager.h"
#include "NetworkManager.h"
#include "NetworkStatus.h"
#include "NoteSkinManager.h"
#include "OnlineManager.h"
#include "PackageManager.h"
#include "PlayLinkManager.h"
#include "PrefsManager.h"
#include "ProfileManager.h"
#include "RageDisplay.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RageSoundManager.h"
#include "RageTextureManager.h"
#include "ScreenManager.h"
#include "ThemeManager.h"
#include "VideoModes.h"
#include "WifiManager.h"

namespace fs = std::filesystem;

namespace
{
	// The checkout with the game's Data, Themes and NoteSkins: $KORR_SOURCE_DIR,
	// else the nearest folder above the benchmark program that holds this file.
	fs::path SourceFolder()
	{
		if (const char *szDir = std::getenv("KORR_SOURCE_DIR"))
			return szDir;
		for (fs::path dir = fs::read_symlink("/proc/self/exe").parent_path(); dir != dir.parent_path();
			 dir = dir.parent_path())
			if (fs::exists(dir / "bench/FrameBench.cpp") && fs::exists(dir / "Themes"))
				return dir;
		throw std::runtime_error("set KORR_SOURCE_DIR to the source folder");
	}

	void WriteFile(const fs::path &path, const std::string &sText)
	{
		fs::create_directories(path.parent_path());
		std::ofstream(path) << sText;
	}

	// A program folder in a fresh temporary folder with the game's managers
	// over it, the first screen shown; all of it gone again at the end.
	class HeadlessGame
	{
	public:
		HeadlessGame()
		{
			const fs::path &dir = m_Dir.Path();
			for (const char *szName : {"Data", "Themes", "NoteSkins"})
				fs::copy(SourceFolder() / szName, dir / szName, fs::copy_options::recursive);
			WriteFile(dir / "Portable.ini", "");
			WriteFile(dir / "Save/Preferences.ini",
				"[Options]\nVideoRenderers=null\nLastSeenVideoDriver=OpenGL\nSoundDrivers=Null\nShowLoadingWindow=0\nLogToDisk=0\n");

			Dialog::SetCountOnly(true);
			HOOKS = ArchHooks::Create();
			LUA = new LuaManager;
			FILEMAN = new RageFileManager("");
			FILEMAN->Mount("dir", dir.string(), "/");
			LOG = new RageLog;
			PREFSMAN = new PrefsManager;
			new MessageManager;
			GAMESTATE = new GameState;
			GAMEMAN = new GameManager;
			THEME = new ThemeManager;
			ANNOUNCER = new AnnouncerManager;
			NOTESKIN = new NoteSkinManager;
			ChangeCurrentGame(GAMEMAN->FirstEnabledGame());

			SOUNDMAN = new RageSoundManager;
			SOUNDMAN->Init();
			SOUND = new GameSoundManager;
			LIGHTSMAN = new LightsManager;
			INPUTFILTER = new InputFilter;
			INPUTMAPPER = new InputMapper;
			ChangeCurrentGame(GAMESTATE->GetCurrentGame());
			MEMCARDMAN = new MemoryCardManager;
			PROFILEMAN = new ProfileManager;
			PROFILEMAN->Init();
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

			DISPLAY = CreateDisplay();
			bool bReload = false;
			DISPLAY->ChangeVideoMode(VideoModeFromPreferences(), bReload);
			TEXTUREMAN = new RageTextureManager;
			FONT = new FontManager;
			SCREENMAN = new ScreenManager;
			ResetGame();
			SCREENMAN->ThemeChanged();
			SCREENMAN->SetNewScreen(GetInitialScreen());
		}

		~HeadlessGame()
		{
			ShutdownGame();
			delete DISPLAY;
			DISPLAY = nullptr;
			delete HOOKS;
			HOOKS = nullptr;
		}

		HeadlessGame(const HeadlessGame &) = delete;
		HeadlessGame &operator=(const HeadlessGame &) = delete;

	private:
		BenchTempDir m_Dir{"korr-framebench"};
	};
}

static void BM_IdleFrame(benchmark::State &state)
{
	HeadlessGame game;
	// The first screen loads and shows; the frames after it are idle.
	for (int i = 0; i < 100; ++i)
		GameLoop::RunFrame();
	for (auto _ : state)
		GameLoop::RunFrame();
}
BENCHMARK(BM_IdleFrame)->MinTime(2.0);
