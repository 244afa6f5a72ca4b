// Menu screens and their dialogs driven through the screen manager against a
// real theme: Start and Back, the menu timer's Start presses, coin joins,
// draw order, the out transition waiting for tweens, codes, prompt taps and
// the text entry's layout above the soft keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeSet.h"
#include "GamePreferences.h"
#include "GameSoundManager.h"
#include "GameState.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "ManagerCallLog.h"
#include "MenuPress.h"
#include "MenuTimer.h"
#include "MessageManager.h"
#include "OnlineManager.h"
#include "PreferenceAccess.h"
#include "PrefsManager.h"
#include "RageInput.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "ScreenDimensions.h"
#include "ScreenManager.h"
#include "ScreenPrompt.h"
#include "ScreenTextEntry.h"
#include "ScreenWithMenuElements.h"
#include "ShippedThemeFixtures.h"
#include "SoftKeyboard.h"
#include "TestSupport.h"
#include "ThemeManager.h"
#include "TouchGesture.h"

namespace
{
	std::vector<std::string> g_Events;

	// A screen below the dialogs that records the messages it handles.
	class MessageRecordingScreen : public Screen
	{
	public:
		void HandleScreenMessage(const ScreenMessage &sm) override
		{
			g_Events.push_back(GetName() + " " + sm);
			Screen::HandleScreenMessage(sm);
		}
	};
	REGISTER_SCREEN_CLASS(MessageRecordingScreen);

	// A menu screen that records who pressed Start.
	class StartRecordingMenu : public ScreenWithMenuElements
	{
	public:
		bool MenuStart(const MappedInput &input) override
		{
			g_Events.push_back("start " + PlayerNumberToString(input.pn));
			return true;
		}
	};
	REGISTER_SCREEN_CLASS(StartRecordingMenu);

	const char *const TEST_METRICS = R"([Common]
InitialScreen="ScreenBelow"
OverlayScreens=""

[GameState]
AllowLateJoin=true

[ScreenBelow]
Class="MessageRecordingScreen"

[ScreenMenu]
Fallback="ScreenWithMenuElements"
Class="ScreenWithMenuElementsSimple"
NextScreen="ScreenNextOne"
PrevScreen="ScreenPrevOne"
TimerSeconds=-1

[ScreenNextOne]
Class="MessageRecordingScreen"

[ScreenPrevOne]
Class="MessageRecordingScreen"

[ScreenTimed]
Fallback="ScreenMenu"
Class="StartRecordingMenu"
TimerSeconds=1
ForceTimer=true
PressStartOnMenuTimer=true

[ScreenLateJoin]
Fallback="ScreenMenu"
ScreenInitCommand=SetAllowLateJoin,true

[ScreenDrawOrder]
Fallback="ScreenMenu"
TimerSeconds=30
TimerOnCommand=draworder,150
TimerX=5
TimerY=7
MemoryCardIcons=true
MemoryCardDisplayP2X=40

[ScreenTweenOut]
Fallback="ScreenMenu"
OverlayOffCommand=linear,2

[ScreenTweenOutWait]
Fallback="ScreenTweenOut"
WaitForChildrenBeforeTweeningOut=true

[ScreenCodes]
Fallback="ScreenMenu"
CodeNames="Alpha=Bee,Gamma"
CodeAlpha="Up,Up"
CodeGamma=""
ScreenCodeCommand=%function(self, params) codeSeen = params.Name .. ' ' .. params.PlayerNumber end

[ScreenMusic]
Fallback="ScreenMenu"
PlayMusic=true
MusicAlignBeat=false
DelayMusicSeconds=1.5
StopMusicOnBack=true

[ScreenMusicAtOnce]
Fallback="ScreenMusic"
MusicAlignBeat=true
DelayMusicSeconds=-2
StopMusicOnBack=false

[ScreenPrompt]
QuestionX=427
QuestionY=100
Answer1Of2X=300
Answer1Of2Y=300
Answer2Of2X=500
Answer2Of2Y=300

[ScreenTextEntry]
QuestionX=427
QuestionY=100
AnswerX=427
AnswerY=400
)";

	class MenuScreenTest : public ScreenManagerFixture
	{
	protected:
		void SetUp() override
		{
			WriteMetrics("Test", TEST_METRICS);
			ScreenManagerFixture::SetUp();
			THEME->SwitchThemeAndLanguage("Test", "en", false);
			GAMESTATE = new GameState;
			MakeScreenManager();
			g_Events.clear();
		}

		void TearDown() override
		{
			SoftKeyboard::SetShown(false);
			delete SCREENMAN;
			SCREENMAN = nullptr;
			delete GAMESTATE;
			GAMESTATE = nullptr;
			ScreenManagerFixture::TearDown();
		}

		ScreenWithMenuElements *TopMenu() const
		{
			return dynamic_cast<ScreenWithMenuElements *>(SCREENMAN->GetTopScreen());
		}

		// Loads the screen; the update after the change is the one the manager zeroes.
		ScreenWithMenuElements *Show(const std::string &sScreen)
		{
			// A screen still leaving would change screens after the request.
			for (int i = 0; i < 100 && TopMenu() != nullptr && TopMenu()->IsTransitioning(); ++i)
				Update(0.1f);
			SCREENMAN->SetNewScreen(sScreen);
			Update();
			Update();
			return dynamic_cast<ScreenWithMenuElements *>(SCREENMAN->GetTopScreen());
		}

		// Updates until the top screen is another than sFrom; the number of updates.
		int UpdatesUntilTopLeaves(const std::string &sFrom, float fDelta = 0.1f)
		{
			int i = 0;
			for (; i < 100 && Top() == sFrom; ++i)
				Update(fDelta);
			return i;
		}

		std::string LuaGlobal(const char *szName)
		{
			lua_State *L = LUA->Get();
			lua_getglobal(L, szName);
			std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
			lua_pop(L, 1);
			LUA->Release(L);
			return s;
		}
	};

	MappedInput Press(int iMenuButton, PlayerNumber pn = PLAYER_1) { return MenuPress(iMenuButton, pn); }
}

TEST_F(MenuScreenTest, StartAndBackLeaveTheMenuRightAfterItBegins)
{
	struct Case
	{
		int iButton;
		const char *szExpected;
	} cases[] = {{GAME_BUTTON_START, "ScreenNextOne"}, {GAME_BUTTON_BACK, "ScreenPrevOne"}};
	for (const Case &c : cases)
	{
		ScreenWithMenuElements *pMenu = Show("ScreenMenu");
		ASSERT_NE(pMenu, nullptr);
		ASSERT_FALSE(pMenu->IsTransitioning());
		SCREENMAN->Input(Press(c.iButton));
		EXPECT_TRUE(pMenu->IsTransitioningOut()) << c.szExpected;
		UpdatesUntilTopLeaves("ScreenMenu");
		EXPECT_EQ(Top(), c.szExpected);
	}
}

TEST_F(MenuScreenTest, ExpiredTimerPressesStartForEachHumanPlayerInOrder)
{
	GAMESTATE->m_bSideIsJoined[PLAYER_1] = GAMESTATE->m_bSideIsJoined[PLAYER_2] = true;
	Show("ScreenTimed");
	g_Events.clear();
	for (int i = 0; i < 20 && g_Events.empty(); ++i)
		Update(0.25f);
	EXPECT_EQ(g_Events, (std::vector<std::string>{"start P1", "start P2"}));
}

TEST_F(MenuScreenTest, CreditsJoinTheOtherSideWhenAMenuBegins)
{
	struct Case
	{
		const char *szScreen;
		CoinMode mode;
		bool bAutoJoin;
		bool bP1Joined;
		int iCoins;
		bool bP2Joins;
	} cases[] = {
		{"ScreenLateJoin", CoinMode_Pay, true, true, 2, true},
		{"ScreenLateJoin", CoinMode_Home, true, true, 2, false},
		{"ScreenLateJoin", CoinMode_Pay, false, true, 2, false},
		{"ScreenLateJoin", CoinMode_Pay, true, false, 2, false},
		{"ScreenLateJoin", CoinMode_Pay, true, true, 0, false},
		// The screen does not allow a late join.
		{"ScreenMenu", CoinMode_Pay, true, true, 2, false},
	};
	for (const Case &c : cases)
	{
		GamePreferences::m_CoinMode.Set(c.mode);
		PreferenceAccess::Set("AutoJoin", c.bAutoJoin);
		GAMESTATE->m_bSideIsJoined[PLAYER_1] = c.bP1Joined;
		GAMESTATE->m_bSideIsJoined[PLAYER_2] = false;
		GAMESTATE->SetCoins(c.iCoins);
		SCREENMAN->SetNewScreen("ScreenBelow");
		Update();
		Show(c.szScreen);
		const std::string sWhat = std::string(c.szScreen) + " mode " + CoinModeToString(c.mode) +
			(c.bAutoJoin ? " auto" : "") + (c.bP1Joined ? " P1" : "") + " coins " + std::to_string(c.iCoins);
		EXPECT_EQ(GAMESTATE->m_bSideIsJoined[PLAYER_2], c.bP2Joins) << sWhat;
		EXPECT_EQ(GAMESTATE->GetCoins(), c.bP2Joins ? c.iCoins - 1 : c.iCoins) << sWhat;
	}
	GamePreferences::m_CoinMode.Set(CoinMode_Home);
}

TEST_F(MenuScreenTest, ChildrenAreSortedByDrawOrderWhenTheMenuBegins)
{
	ScreenWithMenuElements *pMenu = Show("ScreenDrawOrder");
	ASSERT_NE(pMenu, nullptr);
	std::vector<std::string> names;
	for (const Actor *pChild : pMenu->GetChildren())
		names.push_back(pChild->GetName());
	// The timer's On command moved it between the overlay and the transitions.
	EXPECT_EQ(names, (std::vector<std::string>{"Underlay", "MemoryCardDisplayP1", "MemoryCardDisplayP2", "Overlay",
				 "Timer", "In", "Out", "Cancel"}));
	const TweenState &timer = pMenu->GetMenuTimer()->GetCurrentState();
	EXPECT_EQ(timer.fX, 5);
	EXPECT_EQ(timer.fY, 7);
	EXPECT_EQ(pMenu->GetChildren()[2]->GetCurrentState().fX, 40) << "placed by its own metrics";
	EXPECT_EQ(pMenu->GetFOV(), 0) << "a screen draws with field of view 0, not its parent's";
}

TEST_F(MenuScreenTest, OutTransitionWaitsForTheScreensLastTweenOnlyWhenAsked)
{
	struct Case
	{
		const char *szScreen;
		int iMinUpdates, iMaxUpdates;
	} cases[] = {
		{"ScreenTweenOut", 1, 2},
		// The overlay's Off command tweens for 2 s: 20 updates of 0.1 s.
		{"ScreenTweenOutWait", 20, 22},
	};
	for (const Case &c : cases)
	{
		Show(c.szScreen);
		SCREENMAN->Input(Press(GAME_BUTTON_START));
		const int iUpdates = UpdatesUntilTopLeaves(c.szScreen);
		EXPECT_EQ(Top(), "ScreenNextOne") << c.szScreen;
		EXPECT_GE(iUpdates, c.iMinUpdates) << c.szScreen;
		EXPECT_LE(iUpdates, c.iMaxUpdates) << c.szScreen;
	}
}

namespace
{
	std::string g_sCodeOnCue;
	// Stands in for the input queue's code matching: the cued code is entered.
	bool CompleteCodeOnCue(const MappedInput &, const std::string &sName, const std::string &)
	{
		return sName == g_sCodeOnCue;
	}
}

TEST_F(MenuScreenTest, CompletedCodeRunsTheScreensCodeCommandInsteadOfTheButton)
{
	const CodeSet::Matcher pOld = CodeSet::SetMatcher(CompleteCodeOnCue);
	struct Case
	{
		const char *szCue;
		const char *szCodeSeen;
		bool bLeaves;
	} cases[] = {
		{"Bee", "Bee PlayerNumber_P2", false},
		// An empty code never matches.
		{"Gamma", "", true},
		{"", "", true},
	};
	for (const Case &c : cases)
	{
		g_sCodeOnCue = c.szCue;
		ScreenWithMenuElements *pMenu = Show("ScreenCodes");
		ASSERT_NE(pMenu, nullptr);
		lua_State *L = LUA->Get();
		lua_pushnil(L);
		lua_setglobal(L, "codeSeen");
		LUA->Release(L);
		SCREENMAN->Input(Press(GAME_BUTTON_START, PLAYER_2));
		EXPECT_EQ(LuaGlobal("codeSeen"), c.szCodeSeen) << c.szCue;
		EXPECT_EQ(pMenu->IsTransitioningOut(), c.bLeaves) << c.szCue;
	}
	CodeSet::SetMatcher(pOld);
}

namespace
{
	TouchGesture Tap(float fX, float fY)
	{
		TouchGesture g;
		g.kind = TouchGestureKind_Tap;
		g.fX = fX;
		g.fY = fY;
		return g;
	}
}

TEST_F(MenuScreenTest, PromptTapChoosesAnAnswerWithinTheMargin)
{
	// 854 x 480 units: the margin is 24. Answers are 60 x 20, "No" spans x 470 to 530.
	struct Case
	{
		PromptType type;
		TouchGesture gesture;
		bool bHandled;
		const char *szPop;
	} cases[] = {
		{PromptType_YesNo, Tap(540, 300), true, "SM_Failure"},
		{PromptType_YesNo, Tap(300, 320), true, "SM_Success"},
		{PromptType_YesNo, Tap(560, 300), true, nullptr},
		{PromptType_OK, Tap(10, 10), true, "SM_Success"},
		{PromptType_YesNo, TouchGesture{TouchGestureKind_DragBegin, 500, 300}, false, nullptr},
	};
	SCREENMAN->SetNewScreen("ScreenBelow");
	Update();
	for (const Case &c : cases)
	{
		const std::string sWhat = std::to_string(c.gesture.fX) + "," + std::to_string(c.gesture.fY);
		ScreenPrompt::ShowPrompt(ScreenMessageFromName("SM_Asked"), "Sure?", c.type, PromptAnswer_Yes);
		auto *pPrompt = dynamic_cast<ScreenPrompt *>(SCREENMAN->GetTopScreen());
		ASSERT_NE(pPrompt, nullptr);
		Update();
		for (int i = 0; i <= c.type; ++i)
			pPrompt->GetAnswerText(i).SetUnzoomedSize(60, 20);
		if (c.type == PromptType_YesNo)
		{
			EXPECT_EQ(pPrompt->GetQuestion().GetCurrentState().fY, 100);
			EXPECT_EQ(pPrompt->GetAnswerText(1).GetCurrentState().fX, 500);
		}
		g_Events.clear();
		EXPECT_EQ(pPrompt->HandleTouchGesture(c.gesture), c.bHandled) << sWhat;
		if (c.szPop == nullptr)
		{
			EXPECT_FALSE(pPrompt->IsTransitioning()) << sWhat;
			EXPECT_TRUE(pPrompt->MenuStart(Press(GAME_BUTTON_START)));
		}
		UpdatesUntilTopLeaves("ScreenPrompt");
		ASSERT_EQ(Top(), "ScreenBelow") << sWhat;
		if (c.szPop != nullptr)
			EXPECT_EQ(g_Events, (std::vector<std::string>{"ScreenBelow SM_GainFocus",
						    std::string("ScreenBelow ") + c.szPop, "ScreenBelow SM_Asked"}))
				<< sWhat;
	}
}

TEST_F(MenuScreenTest, TextEntryMovesItsTextsAboveTheSoftKeyboard)
{
	// Question at 100 and answer at 400, both 20 high. The question may rise
	// 74 units (to 16 below the top); the answer rises to 16 above the
	// keyboard's top, H - cH, and no further.
	const float H = ScreenDimensions::GetScreenHeight();
	struct Case
	{
		float fCovered;
		float fOffset;
	} cases[] = {
		{0.5f, -74},
		{0.2f, (H - 0.2f * H) - 16 - 410},
		{0.1f, 0},
		{0, 0},
	};
	SCREENMAN->SetNewScreen("ScreenBelow");
	Update();
	ScreenTextEntry::ShowTextEntry(SM_None, "Name?", "", 10);
	auto *pEntry = dynamic_cast<ScreenTextEntry *>(SCREENMAN->GetTopScreen());
	ASSERT_NE(pEntry, nullptr);
	pEntry->GetQuestionText().SetUnzoomedSize(100, 20);
	pEntry->GetAnswerText().SetUnzoomedSize(100, 20);
	Update();
	ASSERT_TRUE(SoftKeyboard::IsShown());
	for (const Case &c : cases)
	{
		SoftKeyboard::SetCoveredFraction(c.fCovered);
		Update(0.1f); // 12 x 0.1 s reaches the target at once
		EXPECT_FLOAT_EQ(pEntry->GetKeyboardOffset(), c.fOffset) << c.fCovered;
		EXPECT_FLOAT_EQ(pEntry->GetQuestionText().GetCurrentState().fY, 100 + c.fOffset) << c.fCovered;
		EXPECT_FLOAT_EQ(pEntry->GetAnswerText().GetCurrentState().fY, 400 + c.fOffset) << c.fCovered;
	}
	// A shorter step eases: 12 x 0.05 s covers 60 % of the way.
	SoftKeyboard::SetCoveredFraction(0.5f);
	Update(0.05f);
	EXPECT_NEAR(pEntry->GetKeyboardOffset(), -74 * 0.6f, 0.01f);
}

namespace
{
	std::string g_sOnOK;
	void RecordOnOK(const std::string &sAnswer) { g_sOnOK = sAnswer; }
}

TEST_F(MenuScreenTest, TextEntryShowsAndConfirmsGlyphMarkersAsTheirCharacters)
{
	SCREENMAN->SetNewScreen("ScreenBelow");
	Update();
	ScreenTextEntry::ShowTextEntry(SM_None, "Name?", "&start;", 20, nullptr, RecordOnOK);
	auto *pEntry = dynamic_cast<ScreenTextEntry *>(SCREENMAN->GetTopScreen());
	ASSERT_NE(pEntry, nullptr);
	Update();
	const std::string sStart = "\xEE\x80\x8D";
	EXPECT_EQ(pEntry->GetAnswerText().GetText().substr(0, sStart.size()), sStart);
	SCREENMAN->Input(Press(GAME_BUTTON_START));
	EXPECT_EQ(g_sOnOK, sStart);
	EXPECT_EQ(ScreenTextEntry::LastAnswer, "&start;") << "the kept answer is the typed text";
}

TEST_F(MenuScreenTest, MusicRequestsFollowTheMetricsAndBackStopsTheMusicWhenAsked)
{
	TestSupport::WriteOsFile(m_Dir / "Themes/Test/Sounds/ScreenMusic music.ogg", "");
	FILEMAN->FlushDirCache();
	SOUND = new GameSoundManager;
	ManagerCallLog::Enable(true);
	struct Case
	{
		const char *szScreen;
		const char *szRequest;
		bool bStopsOnBack;
	} cases[] = {
		{"ScreenMusic", "start -1.5 align 0; fallback \"\" align 1", true},
		// A delay of 0 or less starts at once.
		{"ScreenMusicAtOnce", "start 0 align 1; fallback \"\" align 1", false},
	};
	for (const Case &c : cases)
	{
		ManagerCallLog::Clear();
		Show(c.szScreen);
		std::vector<std::string> music;
		for (const std::string &s : ManagerCallLog::Take())
			if (s.rfind("GameSoundManager::PlayMusic", 0) == 0)
				music.push_back(s);
		ASSERT_EQ(music.size(), 1u) << c.szScreen;
		EXPECT_NE(music[0].find("ScreenMusic music.ogg\" " + std::string(c.szRequest)), std::string::npos)
			<< music[0];

		SCREENMAN->Input(Press(GAME_BUTTON_BACK));
		int iStops = 0;
		for (const std::string &s : ManagerCallLog::Take())
			iStops += s.rfind("GameSoundManager::PlayMusic \"\"", 0) == 0 ? 1 : 0;
		EXPECT_EQ(iStops, c.bStopsOnBack ? 1 : 0) << c.szScreen;
	}
	ManagerCallLog::Enable(false);
	delete SOUND;
	SOUND = nullptr;
}

TEST_F(MenuScreenTest, LuaLoadedPasswordEntryShowsStarsAndHandsTheAnswerToOnOK)
{
	INPUTMAN = new RageInput;
	SCREENMAN->SetNewScreen("ScreenBelow");
	Update();
	ScreenTextEntry::ShowTextEntry(SM_None, "", "", 0);
	auto *pEntry = dynamic_cast<ScreenTextEntry *>(SCREENMAN->GetTopScreen());
	ASSERT_NE(pEntry, nullptr);
	lua_State *L = LUA->Get();
	std::string sError;
	EXPECT_TRUE(LuaRunScript(L,
		"SCREENMAN:GetTopScreen():Load{Question='Secret?', MaxInputLength=3, Password=true,"
		" OnOK=function(answer) okAnswer = answer end}",
		"test", sError, 0, 0, false))
		<< sError;
	LUA->Release(L);
	Update();

	auto key = [](DeviceButton button, int iMenuButton = GameButtonType_None) {
		MappedInput input = Press(iMenuButton);
		input.DeviceI.device = DEVICE_KEYBOARD;
		input.DeviceI.button = button;
		return input;
	};
	for (char c : std::string("abcd"))
		SCREENMAN->Input(key(c));
	EXPECT_EQ(pEntry->GetAnswer(), "abc") << "the fourth letter is refused";
	EXPECT_EQ(pEntry->GetAnswerText().GetText().substr(0, 3), "***");
	EXPECT_EQ(pEntry->GetAnswerText().GetText().find("abc"), std::string::npos);
	SCREENMAN->Input(key(KEY_ENTER, GAME_BUTTON_START));
	EXPECT_EQ(LuaGlobal("okAnswer"), "abc");
	delete INPUTMAN;
	INPUTMAN = nullptr;
}
