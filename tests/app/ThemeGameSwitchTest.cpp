// A theme that names its game in "Common" "Game" switches to it and keeps the
// player's game in "GameBeforeTheme"; a theme without one brings it back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game.h"
#include "GameMain.h"
#include "GameManager.h"
#include "GameState.h"
#include "GlobalInput.h"
#include "ManagerCallLog.h"
#include "MessageManager.h"
#include "NoteSkinManager.h"
#include "PreferenceAccess.h"
#include "RageTextureManager.h"
#include "RecentLogLines.h"
#include "ScreenManager.h"
#include "ShippedThemeFixtures.h"
#include "TestSupport.h"
#include "ThemeManager.h"

namespace
{
	class ThemeGameSwitch : public ShippedThemesFixture
	{
	protected:
		void SetUp() override
		{
			WriteMetrics("PumpTheme", "[Common]\nGame=\"pump\"\n");
			WriteMetrics("TechnoTheme", "[Common]\nGame=\"techno\"\n");
			WriteMetrics("NoGameTheme", "[Common]\n");
			WriteMetrics("OddTheme", "[Common]\nGame=\"nosuchgame\"\n");
			ShippedThemesFixture::SetUp();
			GAMEMAN = new GameManager;
			GAMESTATE = new GameState;
			PreferenceAccess::Set("GameBeforeTheme", std::string());
			PreferenceAccess::Set("CurrentGame", std::string("dance"));
			GAMESTATE->SetGame(GAMEMAN->FindGame("dance"));
		}

		void TearDown() override
		{
			delete GAMESTATE;
			GAMESTATE = nullptr;
			delete GAMEMAN;
			GAMEMAN = nullptr;
			ShippedThemesFixture::TearDown();
		}

		// Loads the theme and applies its game; true when the game changed.
		static bool UseTheme(const std::string &sTheme)
		{
			THEME->SwitchThemeAndLanguage(sTheme, "en", false);
			return SwitchToThemeGame();
		}

		static std::string CurrentGame() { return GAMESTATE->GetCurrentGame()->m_szName; }
	};
}

TEST_F(ThemeGameSwitch, ThemeGameIsPlayedAndThePlayersGameComesBack)
{
	{
		TestSupport::RecentLogLines log;
		EXPECT_TRUE(UseTheme("PumpTheme"));
		EXPECT_EQ(CurrentGame(), "pump");
		EXPECT_EQ(PreferenceAccess::GetString("GameBeforeTheme"), "dance");
		EXPECT_EQ(PreferenceAccess::GetString("CurrentGame"), "dance") << "the player's choice stays";
		EXPECT_EQ(log.Count("Theme PumpTheme: playing pump"), 1);
	}
	// A second theme with its own game keeps the player's game remembered.
	EXPECT_TRUE(UseTheme("TechnoTheme"));
	EXPECT_EQ(CurrentGame(), "techno");
	EXPECT_EQ(PreferenceAccess::GetString("GameBeforeTheme"), "dance");

	TestSupport::RecentLogLines log;
	EXPECT_TRUE(UseTheme("NoGameTheme"));
	EXPECT_EQ(CurrentGame(), "dance");
	EXPECT_EQ(PreferenceAccess::GetString("GameBeforeTheme"), "");
	EXPECT_EQ(PreferenceAccess::GetString("Theme"), "NoGameTheme");
	EXPECT_EQ(log.Count("Theme NoGameTheme: playing dance"), 1);

	// Nothing to bring back now.
	EXPECT_FALSE(UseTheme("NoGameTheme"));
}

TEST_F(ThemeGameSwitch, UnknownOrCurrentGameChangesNothing)
{
	EXPECT_FALSE(UseTheme("OddTheme"));
	EXPECT_FALSE(UseTheme("NoGameTheme"));
	EXPECT_EQ(CurrentGame(), "dance");
	EXPECT_EQ(PreferenceAccess::GetString("GameBeforeTheme"), "");

	GAMESTATE->SetGame(GAMEMAN->FindGame("pump"));
	EXPECT_FALSE(UseTheme("PumpTheme")) << "already playing it";
	EXPECT_EQ(PreferenceAccess::GetString("GameBeforeTheme"), "");
}

namespace
{
	// The developer's F2 chords, on the loaded theme.
	class ReloadKeys : public ThemeGameSwitch
	{
	protected:
		void SetUp() override
		{
			ThemeGameSwitch::SetUp();
			THEME->SwitchThemeAndLanguage("Korrindale", "en", false);
			SCREENMAN = new ScreenManager;
			TEXTUREMAN = new RageTextureManager;
			NOTESKIN = new NoteSkinManager;
			ManagerCallLog::Enable(true);
		}

		void TearDown() override
		{
			ManagerCallLog::Enable(false);
			delete NOTESKIN;
			NOTESKIN = nullptr;
			delete TEXTUREMAN;
			TEXTUREMAN = nullptr;
			delete SCREENMAN;
			SCREENMAN = nullptr;
			ThemeGameSwitch::TearDown();
		}

		static DeviceInput Key(DeviceButton button)
		{
			DeviceInput di;
			di.device = DEVICE_KEYBOARD;
			di.button = button;
			di.down = true;
			return di;
		}
	};
}

TEST_F(ReloadKeys, EachF2ChordReloadsItsOwnPart)
{
	struct Case
	{
		std::vector<DeviceButton> held;
		const char *szMessage;
		std::vector<std::string> calls;
	};
	const Case cases[] = {
		{{KEY_LCTRL, KEY_RSHIFT}, "Reloaded overlay screens", {}},
		{{KEY_RCTRL}, "Reloaded scripts", {}},
		{{KEY_LSHIFT}, "Reloaded metrics",
			{"NoteSkinManager::RefreshNoteSkinData", "CodeDetector::RefreshCacheItems()"}},
		{{}, "Reloaded metrics and textures",
			{"RageTextureManager::ReloadTextures", "NoteSkinManager::RefreshNoteSkinData",
				"CodeDetector::RefreshCacheItems()"}},
	};
	for (const Case &c : cases)
	{
		MappedInput input;
		input.DeviceI = Key(KEY_F2);
		for (DeviceButton button : c.held)
			input.InputList.push_back(Key(button));
		input.InputList.push_back(input.DeviceI);
		ManagerCallLog::Clear();
		TestSupport::RecentLogLines log;
		EXPECT_TRUE(HandleGlobalInputs(input)) << c.szMessage;
		std::vector<std::string> calls;
		for (const std::string &call : ManagerCallLog::Take())
			if (call.find("Update") == std::string::npos)
				calls.push_back(call);
		EXPECT_EQ(calls, c.calls) << c.szMessage;
		int iExact = 0;
		for (const std::string &line : log.Lines())
			iExact += line.size() >= std::strlen(c.szMessage) &&
					  line.compare(line.size() - std::strlen(c.szMessage), std::string::npos, c.szMessage) == 0;
		EXPECT_EQ(iExact, 1) << c.szMessage;
	}
}

namespace
{
	// Coins with the theme's shared sounds loaded.
	class CoinSounds : public ReloadKeys
	{
	protected:
		void SetUp() override
		{
			ReloadKeys::SetUp();
			SCREENMAN->ThemeChanged();
			PreferenceAccess::Set("CoinsPerCredit", 2);
			PreferenceAccess::Set("MaxNumCredits", 3);
		}

		// The sounds played by inserting the coins into the count given.
		static std::vector<std::string> SoundsOfInserting(int iBefore, int iCoins)
		{
			GAMESTATE->SetCoins(iBefore);
			ManagerCallLog::Clear();
			InsertCoin(iCoins, false);
			std::vector<std::string> sounds;
			for (const std::string &call : ManagerCallLog::Take())
				if (call.rfind("RageSound::Play(", 0) == 0)
					sounds.push_back(call.substr(call.rfind('/') + 1));
			return sounds;
		}
	};
}

TEST_F(CoinSounds, CoinSoundUntilTheCapThenTheInvalidOne)
{
	EXPECT_EQ(SoundsOfInserting(5, 1), std::vector<std::string>{"Common coin.wav)"});
	EXPECT_EQ(GAMESTATE->GetCoins(), 6);
	EXPECT_EQ(SoundsOfInserting(6, 1), std::vector<std::string>{"Common invalid.wav)"});
	EXPECT_EQ(GAMESTATE->GetCoins(), 6);
	EXPECT_TRUE(SoundsOfInserting(2, -5).empty()) << "taking coins away plays nothing";
	EXPECT_EQ(GAMESTATE->GetCoins(), 2);
}
