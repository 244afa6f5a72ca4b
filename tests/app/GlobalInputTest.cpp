// The input road: queued device events through the global keys to the screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lauxlib.h"
#include "lua.h"

#include "ArchHooks.h"
#include "CoinInputHandler.h"
#include "GameState.h"
#include "GlobalInput.h"
#include "InputFilter.h"
#include "InputMapper.h"
#include "InputQueue.h"
#include "LuaManager.h"
#include "LuaRunText.h"
#include "ManagerCallLog.h"
#include "ManagerFixtures.h"
#include "MemoryCardManager.h"
#include "MessageManager.h"
#include "PreferenceAccess.h"
#include "PrefsManager.h"
#include "ProfileManager.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "ScreenManager.h"
#include "TestSupport.h"

namespace
{
	class PlainHooks : public ArchHooks
	{
	public:
		float GetScreenAspectRatio() const override { return 16.0f / 9.0f; }
	};

	// Notes every event that reaches it.
	class RecordingScreen : public Screen
	{
	public:
		bool Input(const MappedInput &input) override
		{
			m_Inputs.push_back(input);
			return true;
		}
		std::vector<MappedInput> m_Inputs;
	};

	class MessageCounter : public MessageSubscriber
	{
	public:
		explicit MessageCounter(const std::string &sName) { SubscribeToMessage(sName); }
		~MessageCounter() override { UnsubscribeAll(); }
		void HandleMessage(const Message &) override { ++m_iCount; }
		int m_iCount = 0;
	};

	class InputRoad : public TestSupport::PrefsManagerFixture
	{
	protected:
		void SetUp() override
		{
			TestSupport::PrefsManagerFixture::SetUp();
			m_pOldHooks = HOOKS;
			HOOKS = &m_Hooks;
			GAMESTATE = new GameState;
			SCREENMAN = new ScreenManager;
			INPUTFILTER = new InputFilter;
			INPUTMAPPER = new InputMapper;
			INPUTQUEUE = new InputQueue;
			QuitRequested = false;

			m_pScreen = new RecordingScreen;
			m_pScreen->SetName("ScreenTest");
			ScreenEntry entry;
			entry.pScreen = m_pScreen;
			SCREENMAN->PushScreen(entry);
			m_pScreen->Update(0);
		}

		void TearDown() override
		{
			COININPUTHANDLER->SetCoinTest(false);
			QuitRequested = false;
			ManagerCallLog::Enable(false);
			delete INPUTQUEUE;
			INPUTQUEUE = nullptr;
			delete INPUTMAPPER;
			INPUTMAPPER = nullptr;
			delete INPUTFILTER;
			INPUTFILTER = nullptr;
			delete SCREENMAN;
			SCREENMAN = nullptr;
			delete GAMESTATE;
			GAMESTATE = nullptr;
			HOOKS = m_pOldHooks;
			TestSupport::PrefsManagerFixture::TearDown();
		}

		static DeviceInput Button(InputDevice device, DeviceButton button, bool bDown)
		{
			DeviceInput di;
			di.device = device;
			di.button = button;
			di.down = bDown;
			di.level = bDown ? 1.0f : 0.0f;
			di.ts.Reset();
			return di;
		}

		// Presses the keys in order, then releases them in reverse order.
		static void Chord(const std::vector<DeviceButton> &keys)
		{
			for (DeviceButton key : keys)
				INPUTFILTER->ButtonPressed(Button(DEVICE_KEYBOARD, key, true));
			for (auto it = keys.rbegin(); it != keys.rend(); ++it)
				INPUTFILTER->ButtonPressed(Button(DEVICE_KEYBOARD, *it, false));
		}

		// The buttons of the first presses that reached the screen.
		std::vector<DeviceButton> PressesSeen() const
		{
			std::vector<DeviceButton> out;
			for (const MappedInput &input : m_pScreen->m_Inputs)
				if (input.type == IET_FIRST_PRESS)
					out.push_back(input.DeviceI.button);
			return out;
		}

		TestSupport::TempDir m_Dir;
		PlainHooks m_Hooks;
		ArchHooks *m_pOldHooks = nullptr;
		RecordingScreen *m_pScreen = nullptr;
	};
}

TEST_F(InputRoad, EventsWaitForTheTopScreensFirstUpdateThenArriveInOrder)
{
	auto *pNew = new RecordingScreen;
	pNew->SetName("ScreenNew");
	ScreenEntry entry;
	entry.pScreen = pNew;
	SCREENMAN->PushScreen(entry);
	Chord({'a'});
	Chord({'b'});
	HandleInputEvents(0);
	EXPECT_TRUE(pNew->m_Inputs.empty());

	pNew->Update(0);
	HandleInputEvents(0);
	ASSERT_EQ(pNew->m_Inputs.size(), 4u);
	const std::pair<DeviceButton, InputEventType> expected[] = {
		{'a', IET_FIRST_PRESS}, {'a', IET_RELEASE}, {'b', IET_FIRST_PRESS}, {'b', IET_RELEASE}};
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ(pNew->m_Inputs[i].DeviceI.button, expected[i].first) << i;
		EXPECT_EQ(pNew->m_Inputs[i].type, expected[i].second) << i;
	}
}

TEST_F(InputRoad, WithoutFocusEverythingIsDroppedGlobalKeysToo)
{
	if (std::getenv("QV_INPUT_SCRIPT") != nullptr)
		GTEST_SKIP() << "input scripts keep the focus";
	HOOKS->SetAppFocus(false);
	Chord({KEY_LALT, KEY_F4});
	Chord({'a'});
	HandleInputEvents(0);
	EXPECT_TRUE(m_pScreen->m_Inputs.empty());
	EXPECT_FALSE(QuitRequested);

	// Dropped, not kept for later.
	HOOKS->SetAppFocus(true);
	HandleInputEvents(0);
	EXPECT_TRUE(m_pScreen->m_Inputs.empty());
}

TEST_F(InputRoad, GlobalKeysConsumeTheirChordsOthersReachTheScreen)
{
	MessageCounter console("ToggleConsoleDisplay");
	Chord({KEY_PAUSE});
	Chord({KEY_F4});           // F4 without alt is an ordinary key
	Chord({KEY_ENTER});        // so is enter
	Chord({KEY_RALT, KEY_PRTSC}); // alt+prtsc takes no screenshot
	Chord({'f'});              // no online manager: an ordinary key
	HandleInputEvents(0);
	EXPECT_EQ(console.m_iCount, 1);
	EXPECT_FALSE(QuitRequested);
	EXPECT_EQ(PressesSeen(), (std::vector<DeviceButton>{KEY_F4, KEY_ENTER, KEY_RALT, KEY_PRTSC, 'f'}));

	m_pScreen->m_Inputs.clear();
	Chord({KEY_LALT, KEY_F4});
	HandleInputEvents(0);
	EXPECT_TRUE(QuitRequested);
	EXPECT_EQ(PressesSeen(), (std::vector<DeviceButton>{KEY_LALT})) << "alt+F4 itself is consumed";
}

TEST_F(InputRoad, AltEnterAsksForTheWindowedToggle)
{
	ArchHooks::TakeWindowToggleRequest();
	MappedInput input;
	input.DeviceI = Button(DEVICE_KEYBOARD, KEY_ENTER, true);
	EXPECT_FALSE(HandleGlobalInputs(input));
	EXPECT_FALSE(ArchHooks::TakeWindowToggleRequest());
	input.InputList = {Button(DEVICE_KEYBOARD, KEY_RALT, true), input.DeviceI};
	EXPECT_TRUE(HandleGlobalInputs(input));
	EXPECT_TRUE(ArchHooks::TakeWindowToggleRequest());
	input.type = IET_RELEASE;
	EXPECT_FALSE(HandleGlobalInputs(input)) << "only first presses count";
}

TEST_F(InputRoad, MappedCoinCountsAndStillReachesTheScreen)
{
	PreferenceAccess::Set("CoinsPerCredit", 1);
	PreferenceAccess::Set("MaxNumCredits", 9);
	INPUTMAPPER->SetInputMap(Button(DEVICE_KEYBOARD, 'c', true), {GameController_2, GAME_BUTTON_COIN});
	GAMESTATE->SetCoins(0);
	Chord({'c'});
	HandleInputEvents(0);
	EXPECT_EQ(GAMESTATE->GetCoins(), 1);
	ASSERT_FALSE(m_pScreen->m_Inputs.empty());
	const MappedInput &seen = m_pScreen->m_Inputs.front();
	EXPECT_EQ(seen.MenuI, GAME_BUTTON_COIN);
	EXPECT_EQ(seen.pn, PLAYER_2);
	EXPECT_EQ(INPUTQUEUE->GetQueue(PLAYER_2).size(), 2u) << "press and release remembered";

	// In the coin test the press is only announced.
	COININPUTHANDLER->SetCoinTest(true);
	MessageCounter test("TestInsertCoin");
	m_pScreen->m_Inputs.clear();
	Chord({'c'});
	HandleInputEvents(0);
	EXPECT_EQ(test.m_iCount, 1);
	EXPECT_EQ(GAMESTATE->GetCoins(), 1);
	EXPECT_TRUE(PressesSeen().empty());
}

TEST_F(InputRoad, JoysticksMapAsTheFirstOneAndNameTheirSlot)
{
	INPUTMAPPER->SetInputMap(Button(DEVICE_JOY1, 3, true), {GameController_1, GAME_BUTTON_START});
	const auto third = static_cast<InputDevice>(DEVICE_JOY1 + 2);
	for (bool bMultiplayer : {false, true})
	{
		GAMESTATE->m_bMultiplayer = bMultiplayer;
		m_pScreen->m_Inputs.clear();
		INPUTFILTER->ButtonPressed(Button(third, 3, true));
		INPUTFILTER->ButtonPressed(Button(third, 3, false));
		HandleInputEvents(0);
		ASSERT_FALSE(m_pScreen->m_Inputs.empty());
		const MappedInput &seen = m_pScreen->m_Inputs.front();
		EXPECT_EQ(seen.mp, 2);
		// Only in multiplayer does the third joystick play as the first.
		EXPECT_EQ(seen.MenuI, bMultiplayer ? GAME_BUTTON_START : GameButtonType_None);
	}
}

TEST_F(InputRoad, HeldButtonsTravelWithEachEvent)
{
	INPUTFILTER->ButtonPressed(Button(DEVICE_KEYBOARD, KEY_LSHIFT, true));
	INPUTFILTER->ButtonPressed(Button(DEVICE_KEYBOARD, 'x', true));
	EXPECT_TRUE(INPUTFILTER->IsBeingPressed(Button(DEVICE_KEYBOARD, KEY_LSHIFT, true)));
	INPUTFILTER->ButtonPressed(Button(DEVICE_KEYBOARD, KEY_LSHIFT, true)); // a repeated state is no event
	INPUTFILTER->ResetAllDevices();
	EXPECT_FALSE(INPUTFILTER->IsBeingPressed(Button(DEVICE_KEYBOARD, KEY_LSHIFT, true)));
	std::vector<InputEvent> events;
	INPUTFILTER->GetInputEvents(events);
	ASSERT_EQ(events.size(), 4u);
	EXPECT_EQ(events[1].held.size(), 2u);
	EXPECT_TRUE(INPUTFILTER->IsBeingPressed(Button(DEVICE_KEYBOARD, KEY_LSHIFT, true), &events[1].held));
	EXPECT_EQ(events[2].type, IET_RELEASE);
	EXPECT_EQ(events[3].type, IET_RELEASE);
	EXPECT_TRUE(events[3].held.empty());
}

TEST_F(InputRoad, LuaScreenshotOfACardPlayerMountsTheCard)
{
	PROFILEMAN = new ProfileManager;
	MEMCARDMAN = new MemoryCardManager;
	PROFILEMAN->LoadProfile(PLAYER_1, "/Save/Card1/", true);
	ManagerCallLog::Enable(true);
	ManagerCallLog::Clear();
	// No renderer here, so nothing is written; the path still names the folder.
	EXPECT_EQ(TestSupport::RunLuaForText("local ok, path = SaveScreenshot('PlayerNumber_P1', true, false, '../up')"
										 " return tostring(ok) .. ' ' .. path"),
		"false /Save/Card1/Screenshots/");
	const std::vector<std::string> calls = ManagerCallLog::Take();
	EXPECT_EQ(calls, (std::vector<std::string>{"MemoryCardManager::MountCard P1 15",
						 "MemoryCardManager::UnmountCard P1 10"}));
	EXPECT_NE(TestSupport::RunLuaForText("SaveScreenshot('Nobody')").find("error"), std::string::npos);
	delete MEMCARDMAN;
	MEMCARDMAN = nullptr;
	delete PROFILEMAN;
	PROFILEMAN = nullptr;
}
