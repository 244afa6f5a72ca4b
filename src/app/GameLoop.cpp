#include "GameLoop.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "AnnouncerManager.h"
#include "ArchHooks.h"
#include "BluetoothManager.h"
#include "FramePacing.h"
#include "Game.h"
#include "GameMain.h"
#include "GameManager.h"
#include "GameSoundManager.h"
#include "GameState.h"
#include "GlobalInput.h"
#include "HangWatchdog.h"
#include "InputFilter.h"
#include "InputMapper.h"
#include "LibraryManager.h"
#include "LightsManager.h"
#include "LoginManager.h"
#include "LuaManager.h"
#include "MemoryCardManager.h"
#include "MultiplayerManager.h"
#include "NetworkManager.h"
#include "NetworkStatus.h"
#include "OnlineManager.h"
#include "PackageManager.h"
#include "PlayLinkManager.h"
#include "Preference.h"
#include "PreferenceAccess.h"
#include "ProfileManager.h"
#include "RageDisplay.h"
#include "RageException.h"
#include "RageInput.h"
#include "RageLog.h"
#include "RageSoundManager.h"
#include "RageTextureManager.h"
#include "RageThreads.h"
#include "RageTimer.h"
#include "RageUtil.h"
#include "ScreenManager.h"
#include "SongManager.h"
#include "ThemeManager.h"
#include "VideoModes.h"
#include "WifiManager.h"

static Preference<bool> g_bNeverBoostAppPriority("NeverBoostAppPriority", false);
static Preference<int> g_iQuitAfterIdleSeconds("QuitAfterIdleSeconds", 0);
static Preference<float> g_fConstantUpdateDeltaSeconds("ConstantUpdateDeltaSeconds", 0);

namespace
{
	GameLoop::ClockFunction g_pClock = nullptr;

	uint64_t Now()
	{
		return g_pClock != nullptr ? g_pClock() : GetMicrosecondsSinceStart();
	}

	// Step times only name the slowest step of a slow frame (250 ms or more)
	// in whole milliseconds: read at the clock's tick, which costs a fraction
	// of a precise reading and is taken about twenty times a frame.
	uint64_t StepClock()
	{
		return g_pClock != nullptr ? g_pClock() : static_cast<uint64_t>(GetCoarseMonotonicMicroseconds());
	}

	std::string g_sNewGame;
	std::string g_sNewTheme;

	uint64_t g_iFrameTimerUs = Now();
	uint64_t g_iIdleTimerUs = Now();
	float g_fUpdateRate = 1.0f;

	// Step timing of the current frame.
	uint64_t g_iStepStartUs = 0;
	const char *g_szSlowestStep = "";
	uint64_t g_iSlowestStepUs = 0;

	// Slow-frame log.
	uint64_t g_iLastSlowLineUs = 0;
	bool g_bSlowLineLogged = false;
	int g_iUnloggedSlowFrames = 0;
	std::string g_sLastTopScreen;
	int g_iFramesToSkip = 0;

	int g_iInputPollCounter = 0;

	// Timer-skip check.
	int g_iLogSkips = -1; // unread
	int g_iLastFPS = 0;

	// Deferred profile saves: per player the pending flag and the profile
	// manager's load count when it was set.
	bool g_bProfileSavePending[NUM_PlayerNumber] = {false, false};
	int g_iProfileLoadCountAtPending[NUM_PlayerNumber] = {0, 0};
	int g_iStageIndexSeen = 0;
	bool g_bBottomWasProfileSave = false;

	// The profile-saving screen saves the profiles itself. Screens are told
	// apart by their "Class" metric.
	bool BottomScreenIsProfileSave()
	{
		return SCREENMAN != nullptr && SCREENMAN->GetBottomScreenClass() == "ScreenProfileSave";
	}

	// Seconds since the frame timer was last taken; restarts it.
	float TakeFrameSeconds()
	{
		const uint64_t iNow = Now();
		const float fSeconds = static_cast<float>(iNow - g_iFrameTimerUs) / 1000000.0f;
		g_iFrameTimerUs = iNow;
		return fSeconds;
	}

	void TimedStep(const char *szName)
	{
		const uint64_t iNow = StepClock();
		const uint64_t iTook = iNow - g_iStepStartUs;
		if (iTook > g_iSlowestStepUs)
		{
			g_iSlowestStepUs = iTook;
			g_szSlowestStep = szName;
		}
		g_iStepStartUs = iNow;
		HangWatchdog::Step(szName);
	}

	void PublishNewScreenManager()
	{
		SCREENMAN = new ScreenManager;
	}

	void DeleteScreenManager()
	{
		delete SCREENMAN;
		SCREENMAN = nullptr;
	}

	// Steps 1 to 5 of a theme change.
	void SwitchThemeKeepingGame(const std::string &sTheme, bool bForceReload)
	{
		DeleteScreenManager();
		if (TEXTUREMAN != nullptr)
			TEXTUREMAN->CollectGarbage(1);
		LUA->RebuildBindings();
		THEME->SwitchThemeAndLanguage(sTheme, THEME->GetCurLanguage(),
			PreferenceAccess::GetBool("PseudoLocalize"), bForceReload);
		PreferenceAccess::Set("Theme", sTheme);
	}

	std::string ValidScreenOrEmpty(const std::string &sGroup, const std::string &sName)
	{
		if (!THEME->HasMetric(sGroup, sName))
			return std::string();
		const std::string sScreen = THEME->GetMetric(sGroup, sName);
		return SCREENMAN->IsScreenNameValid(sScreen) ? sScreen : std::string();
	}

	void ApplyThemeChange()
	{
		SwitchThemeKeepingGame(g_sNewTheme, true);
		const bool bGameSwitched = SwitchToThemeGame();
		ApplyVideoPreferences();
		PublishNewScreenManager();
		ResetGame();
		if (bGameSwitched)
		{
			if (SONGMAN != nullptr)
				SONGMAN->RefreshAfterGameChange();
			THEME->RunThemeScripts();
			THEME->ReloadMetrics();
		}
		SCREENMAN->ThemeChanged();

		std::string sNext = ValidScreenOrEmpty("Common", "AfterThemeChangeScreen");
		if (sNext.empty())
			sNext = ValidScreenOrEmpty("Common", "InitialScreen");
		if (sNext.empty())
			sNext = "ScreenInitialScreenIsInvalid";
		SCREENMAN->SetNewScreen(sNext);
		g_sNewTheme.clear();
		g_iFramesToSkip = 2;
	}

	void ReactToFocusChange()
	{
		if (HOOKS == nullptr || !HOOKS->TakeFocusChange())
			return;
		// Buttons released while the focus was away never reported it.
		if (INPUTFILTER != nullptr)
			INPUTFILTER->ResetAllDevices();
		if (HOOKS->AppHasFocus() && MULTIPLAYER != nullptr)
			MULTIPLAYER->NetworkChanged();
	}

	void ReactToWindowChanges()
	{
		if (ArchHooks::TakeDisplayResized())
		{
			LOG->LogInfo("Display resized to %dx%d", PreferenceAccess::GetInt("DisplayWidth", 854),
				PreferenceAccess::GetInt("DisplayHeight", 480));
			THEME->RunAliasScript();
			THEME->ReloadAllMetrics();
			SCREENMAN->ThemeChanged();
			if (Screen *pTop = SCREENMAN->GetTopScreen())
				SCREENMAN->SetNewScreen(pTop->GetName());
			g_iFramesToSkip = 2;
		}
		ReactToFocusChange();
	}

	void PollInputDevices()
	{
		if (g_iInputPollCounter != 499)
		{
			++g_iInputPollCounter;
			return;
		}
		g_iInputPollCounter = 0;
		if (INPUTMAN == nullptr || !INPUTMAN->DevicesChanged())
			return;
		INPUTFILTER->ResetAllDevices();
		INPUTMAN->ReloadDrivers();
		std::string sMessage;
		if (INPUTMAPPER->CheckForChangedInputDevices(sMessage))
			SCREENMAN->SystemMessage(sMessage);
	}

	void CheckTimerSkip(float fDeltaTime)
	{
		if (g_iLogSkips < 0)
			g_iLogSkips = PreferenceAccess::GetBool("LogSkips") ? 1 : 0;
		if (g_iLogSkips == 0 || DISPLAY == nullptr)
			return;
		const int iFPS = DISPLAY->GetFPS();
		const int iRate = DISPLAY->GetActualVideoModeParams().rate;
		if (iFPS == iRate && iFPS == g_iLastFPS && iFPS > 0)
		{
			const float fExpected = 1.0f / iFPS;
			const float fDifference = fDeltaTime - fExpected;
			if (std::fabs(fDifference) > 0.002f && std::fabs(fDifference) < 0.1f)
				LOG->LogTrace("GameLoop timer skip: %i FPS, expected %.3f, got %.3f (%.3f difference)", iFPS,
					fExpected, fDeltaTime, fDifference);
		}
		else
		{
			g_iLastFPS = iFPS;
		}
	}
}

void GameLoop::RunFrame()
{
	const uint64_t iFrameStart = Now();
	g_iStepStartUs = StepClock();
	g_szSlowestStep = "";
	g_iSlowestStepUs = 0;
	HangWatchdog::FrameStarted();

	if (!g_sNewGame.empty())
	{
		GameLoop::ApplyGameAndThemeChange();
		g_iFramesToSkip = 2;
	}
	else if (!g_sNewTheme.empty())
	{
		ApplyThemeChange();
	}
	ReactToWindowChanges();

	const int iIdleLimit = g_iQuitAfterIdleSeconds.Get();
	if (iIdleLimit > 0 && Now() - g_iIdleTimerUs > static_cast<uint64_t>(iIdleLimit) * 1000000)
		QuitRequested = true;
	TimedStep("theme and game changes");

	FramePacing::BeginFrame();
	GameLoop::UpdateFrame();
	GameLoop::NotePendingProfileSaves();

	PollInputDevices();
	TimedStep("input devices");

	SCREENMAN->Draw();
	TimedStep("drawing");

	Screen *pTop = SCREENMAN != nullptr ? SCREENMAN->GetTopScreen() : nullptr;
	const std::string sTop = pTop != nullptr ? pTop->GetName() : std::string();
	HangWatchdog::FrameFinished(sTop);

	if (sTop != g_sLastTopScreen)
	{
		g_sLastTopScreen = sTop;
		g_iFramesToSkip = 1;
		return;
	}
	if (g_iFramesToSkip >= 1)
	{
		--g_iFramesToSkip;
		return;
	}
	if (QuitRequested)
		return;

	GameLoop::FrameReport report;
	report.sTopScreen = sTop;
	report.bTopIsGameplay = pTop != nullptr && pTop->GetScreenType() == Gameplay;
	report.iElapsedUs = Now() - iFrameStart;
	report.sSlowestStep = g_szSlowestStep;
	report.iSlowestStepUs = g_iSlowestStepUs;
	GameLoop::CheckSlowFrame(report);
}

void GameLoop::SetClock(ClockFunction pClock)
{
	g_pClock = pClock;
}

std::string GameLoop::CheckSlowFrame(const FrameReport &report)
{
	if (report.iElapsedUs < 250000 || report.sTopScreen.empty() || report.bTopIsGameplay)
		return std::string();
	const int iTaken = g_iUnloggedSlowFrames;
	++g_iUnloggedSlowFrames;
	const uint64_t iNow = Now();
	if (g_bSlowLineLogged && iNow - g_iLastSlowLineUs < 10000000)
		return std::string();
	const std::string sSuffix = iTaken == 0 ? std::string() : FormatString("; %d more since the last line", iTaken);
	const std::string sLine = FormatString("Slow frame on %s: %d ms (%s %d ms)%s", report.sTopScreen.c_str(),
		static_cast<int>(report.iElapsedUs / 1000), report.sSlowestStep.c_str(),
		static_cast<int>(report.iSlowestStepUs / 1000), sSuffix.c_str());
	LOG->LogInfo("%s", sLine.c_str());
	g_iUnloggedSlowFrames = 0;
	g_iLastSlowLineUs = iNow;
	g_bSlowLineLogged = true;
	return sLine;
}

void GameLoop::ResetSlowFrameLog()
{
	g_iUnloggedSlowFrames = 0;
	g_iLastSlowLineUs = 0;
	g_bSlowLineLogged = false;
	g_sLastTopScreen.clear();
	g_iFramesToSkip = 0;
}

void GameLoop::Run()
{
	if (!g_bNeverBoostAppPriority.Get())
		HOOKS->BoostAppPriority();
	HangWatchdog::Start();

	while (!QuitRequested)
		RunFrame();

	HangWatchdog::Stop();
	if (GAMESTATE != nullptr)
		GAMESTATE->SaveLocalData();
	SavePendingProfiles();
	if (!g_bNeverBoostAppPriority.Get())
		HOOKS->RestoreAppPriority();
}

void GameLoop::UpdateFrame()
{
	float fDeltaTime;
	if (g_fConstantUpdateDeltaSeconds.Get() > 0)
	{
		fDeltaTime = g_fConstantUpdateDeltaSeconds.Get();
	}
	else
	{
		fDeltaTime = TakeFrameSeconds();
	}
	CheckTimerSkip(fDeltaTime);
	fDeltaTime *= g_fUpdateRate;

	SOUNDMAN->Update();
	SOUND->Update(fDeltaTime);
	TimedStep("sound update");
	TEXTUREMAN->Update(fDeltaTime);
	TimedStep("texture update");
	GAMESTATE->Update(fDeltaTime);
	TimedStep("game state update");
	NETWORKMAN->Update();
	TimedStep("network replies");
	MULTIPLAYER->Update(fDeltaTime);
	TimedStep("multiplayer update");
	ONLINE->Update(fDeltaTime);
	TimedStep("online update");
	LOGINMAN->Update();
	TimedStep("login update");
	NETSTATUS->Update();
	TimedStep("network status update");
	PACKAGES->Update(fDeltaTime);
	TimedStep("packages update");
	LIBRARY->Update(fDeltaTime);
	TimedStep("library update");
	PLAYLINKS->Update(fDeltaTime);
	TimedStep("play links update");
	WIFI->Update(fDeltaTime);
	BLUETOOTH->Update(fDeltaTime);
	TimedStep("wifi and bluetooth update");
	SCREENMAN->Update(fDeltaTime);
	TimedStep("screen update");
	ANNOUNCER->Update(fDeltaTime);
	MEMCARDMAN->Update();
	TimedStep("memory card update");
	HandleInputEvents(fDeltaTime);
	TimedStep("input");
	LIGHTSMAN->Update(fDeltaTime);
	TimedStep("lights update");
}

void GameLoop::ApplyGameAndThemeChange()
{
	const Game *g = GAMEMAN->FindGame(g_sNewGame);
	ASSERT(g != nullptr);
	GAMESTATE->SetGame(g);
	if (g_sNewTheme.empty())
		g_sNewTheme = PreferenceAccess::GetString("Theme");

	bool bThemeChanged = false;
	if (g_sNewTheme != THEME->GetCurThemeName() && THEME->IsThemeUsable(g_sNewTheme))
	{
		SwitchThemeKeepingGame(g_sNewTheme, false);
		ApplyVideoPreferences();
		PublishNewScreenManager();
		bThemeChanged = true;
	}

	ResetGame();
	if (SONGMAN != nullptr)
		SONGMAN->RefreshAfterGameChange();

	std::string sScreen = THEME->GetMetric("Common", "InitialScreen");
	std::string sCandidate;
	if (bThemeChanged)
	{
		SCREENMAN->ThemeChanged();
		if (THEME->HasMetric("Common", "AfterGameAndThemeChangeScreen"))
			sCandidate = THEME->GetMetric("Common", "AfterGameAndThemeChangeScreen");
	}
	else if (THEME->HasMetric("Common", "AfterGameChangeScreen"))
	{
		sCandidate = THEME->GetMetric("Common", "AfterGameChangeScreen");
	}
	if (!sCandidate.empty() && SCREENMAN->IsScreenNameValid(sCandidate))
		sScreen = sCandidate;
	SCREENMAN->SetNewScreen(sScreen);

	if (INPUTMAPPER != nullptr)
	{
		INPUTMAPPER->UseGameScheme(g->GetInputSchemeName());
		INPUTMAPPER->LoadMappings();
	}
	THEME->RunThemeScripts();
	THEME->ReloadMetrics();
	g_sNewGame.clear();
	g_sNewTheme.clear();
}

void GameLoop::SetUpdateRate(float fRate)
{
	g_fUpdateRate = fRate;
}

float GameLoop::GetUpdateRate()
{
	return g_fUpdateRate;
}

void GameLoop::ResetIdleTimer()
{
	g_iIdleTimerUs = Now();
}

void GameLoop::NotePendingProfileSaves()
{
	const bool bBottomIsProfileSave = BottomScreenIsProfileSave();
	if (g_bBottomWasProfileSave && !bBottomIsProfileSave)
		for (bool &bPending : g_bProfileSavePending)
			bPending = false;
	g_bBottomWasProfileSave = bBottomIsProfileSave;
	if (GAMESTATE == nullptr)
		return;
	if (GAMESTATE->m_iStageIndex > g_iStageIndexSeen && PROFILEMAN != nullptr)
	{
		for (PlayerNumber pn = GAMESTATE->GetNextHumanPlayer(PlayerNumber_Invalid); pn != PlayerNumber_Invalid;
			 pn = GAMESTATE->GetNextHumanPlayer(pn))
		{
			if (!PROFILEMAN->IsProfileLoaded(pn))
				continue;
			g_bProfileSavePending[pn] = true;
			g_iProfileLoadCountAtPending[pn] = PROFILEMAN->ProfileSlotLoadCount(pn);
		}
	}
	g_iStageIndexSeen = GAMESTATE->m_iStageIndex;
}

void GameLoop::SavePendingProfiles()
{
	NotePendingProfileSaves();
	if (GAMESTATE == nullptr)
		return;
	for (PlayerNumber pn = GAMESTATE->GetNextHumanPlayer(PlayerNumber_Invalid); pn != PlayerNumber_Invalid;
		 pn = GAMESTATE->GetNextHumanPlayer(pn))
	{
		// A profile loaded since the flag was set is another player's: not saved.
		if (g_bProfileSavePending[pn] && PROFILEMAN != nullptr && PROFILEMAN->IsProfileLoaded(pn) &&
			PROFILEMAN->ProfileSlotLoadCount(pn) == g_iProfileLoadCountAtPending[pn])
			GAMESTATE->SavePlayerProfile(pn);
		g_bProfileSavePending[pn] = false;
	}
}

namespace
{
	// Draws and updates the screens on a thread of its own while active. One
	// object, made at the first start, lives (with its thread) to the end of
	// the process.
	class ConcurrentRenderer
	{
	public:
		ConcurrentRenderer() : m_Event("ConcurrentRenderer")
		{
			m_Thread.SetName("ConcurrentRenderer");
			m_Thread.Create(StartRenderThread, this);
		}

		void Start()
		{
			DISPLAY->BeginConcurrentMainThread();
			m_Event.Lock();
			ASSERT(m_State == RENDERING_IDLE);
			m_State = RENDERING_START;
			m_Event.Signal();
			while (m_State != RENDERING_ACTIVE)
				m_Event.Wait();
			m_Event.Unlock();
		}

		void Finish()
		{
			m_Event.Lock();
			ASSERT(m_State == RENDERING_ACTIVE);
			m_State = RENDERING_END;
			m_Event.Signal();
			while (m_State != RENDERING_IDLE)
				m_Event.Wait();
			m_Event.Unlock();
			DISPLAY->EndConcurrentMainThread();
		}

	private:
		enum State
		{
			RENDERING_IDLE,
			RENDERING_START,
			RENDERING_ACTIVE,
			RENDERING_END
		};

		static int StartRenderThread(void *p)
		{
			static_cast<ConcurrentRenderer *>(p)->RenderThread();
			return 0;
		}

		// Under the event's lock, then wakes the main thread.
		void SetState(State state)
		{
			m_Event.Lock();
			m_State = state;
			m_Event.Signal();
			m_Event.Unlock();
		}

		void RenderThread()
		{
			ASSERT(SCREENMAN != nullptr);
			while (!m_bShutdown)
			{
				m_Event.Lock();
				while (m_State == RENDERING_IDLE && !m_bShutdown)
					m_Event.Wait();
				m_Event.Unlock();

				if (m_State == RENDERING_START)
				{
					DISPLAY->BeginConcurrentRendering();
					HOOKS->PrepareRenderThread();
					LOG->LogTrace("ConcurrentRenderer::RenderThread start");
					SetState(RENDERING_ACTIVE);
				}
				// The state changes only under the lock; here it is read without.
				while (m_State == RENDERING_ACTIVE)
				{
					SCREENMAN->Draw();
					SCREENMAN->Update(TakeFrameSeconds());
				}
				if (m_State == RENDERING_END)
				{
					LOG->LogTrace("ConcurrentRenderer::RenderThread done");
					DISPLAY->EndConcurrentRendering();
					SetState(RENDERING_IDLE);
				}
			}
		}

		RageThread m_Thread;
		RageEvent m_Event;
		std::atomic<bool> m_bShutdown{false};
		std::atomic<State> m_State{RENDERING_IDLE};
	};

	ConcurrentRenderer *g_pConcurrentRenderer = nullptr;
}

void StartConcurrentRendering()
{
	if (g_pConcurrentRenderer == nullptr)
		g_pConcurrentRenderer = new ConcurrentRenderer;
	g_pConcurrentRenderer->Start();
}

void FinishConcurrentRendering()
{
	// Never started: not active either.
	if (g_pConcurrentRenderer == nullptr)
		FAIL_M("Assertion 'm_State == RENDERING_ACTIVE' failed");
	g_pConcurrentRenderer->Finish();
}

void RequestThemeChange(const std::string &sTheme)
{
	g_sNewTheme = sTheme;
}

namespace
{
	// Theme scripts ask the theme manager for a change; it lands here.
	struct InstallThemeChangeRequestHandler
	{
		InstallThemeChangeRequestHandler() { ThemeManager::SetThemeChangeRequestHandler(RequestThemeChange); }
	} g_InstallThemeChangeRequestHandler;
}

void RequestGameAndThemeChange(const std::string &sGame, const std::string &sTheme)
{
	g_sNewGame = sGame;
	g_sNewTheme = sTheme;
}
