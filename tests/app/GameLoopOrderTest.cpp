// The order of the frame's update steps, read from the managers' call log.

#include <gtest/gtest.h>

#include <algorithm>

#include "AnnouncerManager.h"
#include "ArchHooks.h"
#include "BluetoothManager.h"
#include "GameLoop.h"
#include "GameSoundManager.h"
#include "GameState.h"
#include "InputFilter.h"
#include "LibraryManager.h"
#include "LightsManager.h"
#include "LoginManager.h"
#include "LuaManager.h"
#include "ManagerCallLog.h"
#include "ManagerFixtures.h"
#include "MemoryCardManager.h"
#include "MessageManager.h"
#include "MultiplayerManager.h"
#include "NetworkManager.h"
#include "NetworkStatus.h"
#include "OnlineManager.h"
#include "PackageManager.h"
#include "PlayLinkManager.h"
#include "PreferenceAccess.h"
#include "ProfileManager.h"
#include "RageSoundManager.h"
#include "RageTextureManager.h"
#include "RecentLogLines.h"
#include "ScreenManager.h"
#include "WifiManager.h"

namespace
{
	class CountingScreen : public Screen
	{
	public:
		void Update(float fDeltaTime) override
		{
			ManagerCallLog::Record("Screen::Update");
			Screen::Update(fDeltaTime);
		}
	};

	class GameLoopOrder : public TestSupport::LuaManagersFixture
	{
	protected:
		void SetUp() override
		{
			TestSupport::LuaManagersFixture::SetUp();
			SOUNDMAN = new RageSoundManager;
			SOUND = new GameSoundManager;
			TEXTUREMAN = new RageTextureManager;
			GAMESTATE = new GameState;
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
			SCREENMAN = new ScreenManager;
			ANNOUNCER = new AnnouncerManager;
			MEMCARDMAN = new MemoryCardManager;
			INPUTFILTER = new InputFilter;
			LIGHTSMAN = new LightsManager;

			ScreenEntry entry;
			entry.pScreen = new CountingScreen;
			entry.pScreen->SetName("ScreenTest");
			SCREENMAN->PushScreen(entry);
			ManagerCallLog::Enable(true);
			ManagerCallLog::Clear();
		}

		void TearDown() override
		{
			ManagerCallLog::Enable(false);
			delete LIGHTSMAN; LIGHTSMAN = nullptr;
			delete INPUTFILTER; INPUTFILTER = nullptr;
			delete MEMCARDMAN; MEMCARDMAN = nullptr;
			delete ANNOUNCER; ANNOUNCER = nullptr;
			delete SCREENMAN; SCREENMAN = nullptr;
			delete BLUETOOTH; BLUETOOTH = nullptr;
			delete WIFI; WIFI = nullptr;
			PlayLinkManager::Destroy();
			delete LIBRARY; LIBRARY = nullptr;
			delete PACKAGES; PACKAGES = nullptr;
			delete NETSTATUS; NETSTATUS = nullptr;
			delete LOGINMAN; LOGINMAN = nullptr;
			delete ONLINE; ONLINE = nullptr;
			delete MULTIPLAYER; MULTIPLAYER = nullptr;
			delete NETWORKMAN; NETWORKMAN = nullptr;
			delete GAMESTATE; GAMESTATE = nullptr;
			delete TEXTUREMAN; TEXTUREMAN = nullptr;
			delete SOUND; SOUND = nullptr;
			delete SOUNDMAN; SOUNDMAN = nullptr;
			TestSupport::LuaManagersFixture::TearDown();
		}
	};
}

TEST_F(GameLoopOrder, UpdateStepsRunInTheirFixedOrder)
{
	GameLoop::UpdateFrame();
	const std::vector<std::string> expected = {
		"RageSoundManager::Update",
		"GameSoundManager::Update",
		"RageTextureManager::Update",
		"GameState::Update",
		"NetworkManager::Update",
		"MultiplayerManager::Update",
		"OnlineManager::Update",
		"LoginManager::Update",
		"NetworkStatus::Update",
		"PackageManager::Update",
		"LibraryManager::Update",
		"PlayLinkManager::Update",
		"WifiManager::Update",
		"BluetoothManager::Update",
		"Screen::Update",
		// The new top screen's first update waits for the music thread.
		"GameSoundManager::Flush",
		"AnnouncerManager::Update",
		"MemoryCardManager::Update",
		"InputFilter::Update",
		"LightsManager::Update",
	};
	EXPECT_EQ(ManagerCallLog::Take(), expected);
}

namespace
{
	class FocusHooks : public ArchHooks
	{
	public:
		float GetScreenAspectRatio() const override { return 16.0f / 9.0f; }
	};

	// Two seconds pass at every reading, so the idle limit of 1 s ends the
	// loop after its first frame.
	uint64_t g_iFakeNowUs = 0;
	uint64_t FakeClock()
	{
		return g_iFakeNowUs += 2000000;
	}

	std::vector<std::string> RunOneFrame()
	{
		g_iFakeNowUs = 1000000000000ull;
		GameLoop::SetClock(FakeClock);
		PreferenceAccess::Set("QuitAfterIdleSeconds", 1);
		QuitRequested = false;
		ManagerCallLog::Clear();
		GameLoop::Run();
		QuitRequested = false;
		PreferenceAccess::Set("QuitAfterIdleSeconds", 0);
		GameLoop::SetClock(nullptr);
		return ManagerCallLog::Take();
	}

	bool Contains(const std::vector<std::string> &calls, const std::string &call)
	{
		return std::find(calls.begin(), calls.end(), call) != calls.end();
	}
}

TEST_F(GameLoopOrder, FocusChangeReleasesHeldButtonsAndRegainedFocusTellsMultiplayer)
{
	FocusHooks hooks;
	ArchHooks *pOldHooks = HOOKS;
	HOOKS = &hooks;
	std::vector<std::string> calls = RunOneFrame();
	EXPECT_FALSE(Contains(calls, "InputFilter::ResetAllDevices")) << "no change, no reaction";

	DeviceInput key;
	key.device = DEVICE_KEYBOARD;
	key.button = 'a';
	key.down = true;
	INPUTFILTER->ButtonPressed(key);
	hooks.SetAppFocus(false);
	calls = RunOneFrame();
	EXPECT_TRUE(Contains(calls, "InputFilter::ResetAllDevices"));
	EXPECT_FALSE(Contains(calls, "MultiplayerManager::NetworkChanged"));
	EXPECT_FALSE(INPUTFILTER->IsBeingPressed(key));

	hooks.SetAppFocus(true);
	calls = RunOneFrame();
	EXPECT_TRUE(Contains(calls, "InputFilter::ResetAllDevices"));
	EXPECT_TRUE(Contains(calls, "MultiplayerManager::NetworkChanged"));
	HOOKS = pOldHooks;
}

TEST_F(GameLoopOrder, ProfilesPendingAfterAStageAreSavedOnlyIfStillTheSame)
{
	PROFILEMAN = new ProfileManager;
	GAMESTATE->m_bSideIsJoined[PLAYER_1] = GAMESTATE->m_bSideIsJoined[PLAYER_2] = true;
	PROFILEMAN->LoadProfile(PLAYER_1, "/Save/One/", false);
	PROFILEMAN->LoadProfile(PLAYER_2, "/Save/Two/", false);
	GameLoop::NotePendingProfileSaves();
	GameLoop::SavePendingProfiles();
	EXPECT_TRUE(ManagerCallLog::Take().empty()) << "no stage finished: nothing pending";

	++GAMESTATE->m_iStageIndex;
	GameLoop::NotePendingProfileSaves();
	// P2's slot gets another profile before the save: that one is not saved.
	PROFILEMAN->LoadProfile(PLAYER_2, "/Save/Other/", false);
	GameLoop::SavePendingProfiles();
	EXPECT_EQ(ManagerCallLog::Take(), std::vector<std::string>{"GameState::SavePlayerProfile P1"});
	GameLoop::SavePendingProfiles();
	EXPECT_TRUE(ManagerCallLog::Take().empty()) << "saved once";

	// A profile unloaded meanwhile is not saved either.
	++GAMESTATE->m_iStageIndex;
	GameLoop::NotePendingProfileSaves();
	PROFILEMAN->UnloadProfile(PLAYER_1);
	GameLoop::SavePendingProfiles();
	EXPECT_EQ(ManagerCallLog::Take(), std::vector<std::string>{"GameState::SavePlayerProfile P2"});
	delete PROFILEMAN;
	PROFILEMAN = nullptr;
}
