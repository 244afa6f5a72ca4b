// The order of the frame's update steps, read from the managers' call log.

#include <gtest/gtest.h>

#include "AnnouncerManager.h"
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
#include "MemoryCardManager.h"
#include "MessageManager.h"
#include "MultiplayerManager.h"
#include "NetworkManager.h"
#include "NetworkStatus.h"
#include "OnlineManager.h"
#include "PackageManager.h"
#include "PlayLinkManager.h"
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

	class GameLoopOrder : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::EnsureLog();
			new LuaManager;
			new MessageManager;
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
			delete MESSAGEMAN;
			delete LUA;
			LUA = nullptr;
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
