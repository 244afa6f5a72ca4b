// The screen manager against a real theme: screens made by name through their
// "Class" metric, the delayed change of base screen, prepared and grouped
// screens, requested pops, overlays, input routing and the arcade guard.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ArcadeMachine.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "MessageManager.h"
#include "OnlineManager.h"
#include "PrefsManager.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "ScreenManager.h"
#include "ScreenPrompt.h"
#include "ScreenTextEntry.h"
#include "SoftKeyboard.h"
#include "ScreenWithMenuElements.h"
#include "ShippedThemeFixtures.h"
#include "MenuPress.h"
#include "MenuTimer.h"
#include "TestSupport.h"
#include "ThemeManager.h"

namespace
{
	std::vector<std::string> g_Events;

	// Records what the manager does to it; input handling and the answer to
	// input are set per screen name.
	class RecordingScreen : public Screen
	{
	public:
		~RecordingScreen() override { g_Events.push_back("delete " + GetName()); }
		void BeginScreen() override
		{
			g_Events.push_back("begin " + GetName());
			Screen::BeginScreen();
		}
		void EndScreen() override
		{
			g_Events.push_back("end " + GetName());
			Screen::EndScreen();
		}
		void HandleScreenMessage(const ScreenMessage &sm) override
		{
			g_Events.push_back(GetName() + " " + sm);
			Screen::HandleScreenMessage(sm);
		}
		bool Input(const MappedInput &input) override
		{
			g_Events.push_back("input " + GetName());
			return GetName() == "ScreenOverlayEater";
		}
	};
	REGISTER_SCREEN_CLASS(RecordingScreen);

	class RefusingMachine : public ArcadeMachine
	{
	public:
		bool MayAddScreen(const std::string &sScreenName) override { return sScreenName != "ScreenB"; }
	};

	const char *const TEST_METRICS = R"([Common]
InitialScreen="ScreenA"
OverlayScreens=""

[ScreenA]
Class="RecordingScreen"
GroupedScreens="ScreenA,ScreenB"
PrepareScreens="ScreenB"

[ScreenB]
Class="RecordingScreen"
GroupedScreens="ScreenA,ScreenB"

[ScreenC]
Class="RecordingScreen"

[ScreenPersist]
Class="RecordingScreen"
PersistScreens="ScreenPersist"

[ScreenOverlayEater]
Class="RecordingScreen"

[ScreenBad1]
Class="NoSuchClass"
NextScreen="ScreenBad2"

[ScreenBad2]
Class="NoSuchClass"
NextScreen="ScreenBad1"

[ScreenBadThenC]
Class="NoSuchClass"
NextScreen="ScreenC"

[ScreenEmptyNext]
Class="RecordingScreen"
NextScreen=""

[ScreenMenu]
Fallback="ScreenWithMenuElements"
Class="ScreenWithMenuElementsSimple"
NextScreen="ScreenC"
PrevScreen="ScreenC"
TimerSeconds=-1

[ScreenMenuZero]
Fallback="ScreenMenu"
TimerSeconds=0

[ScreenMenu30]
Fallback="ScreenMenu"
TimerSeconds=30

[ScreenMenuForced]
Fallback="ScreenMenu30"
ForceTimer=true

[ScreenMenuAlwaysOn]
Fallback="ScreenMenu30"
MenuTimerMode="AlwaysOn"

[ScreenMenuCancelOut]
Fallback="ScreenMenu"
CancelTransitionsOut=true

[ScreenMenuStealth]
Fallback="ScreenMenu30"
MenuTimerMode="AlwaysOnStealth"

)";

	class ScreenManagerTest : public ScreenManagerFixture
	{
	protected:
		void SetUp() override
		{
			WriteMetrics("Test", TEST_METRICS);
			// Prompts and text entries load fonts; the base theme ships none yet.
			std::filesystem::create_directories(m_Dir / "Themes/_fallback/Fonts");
			TestSupport::WriteOsFile(m_Dir / "Themes/_fallback/Fonts/_missing.ini", "");
			ScreenManagerFixture::SetUp();
			THEME->SwitchThemeAndLanguage("Test", "en", false);
			MakeScreenManager();
			g_Events.clear();
		}
	};
}

TEST_F(ScreenManagerTest, OnlyTheLastRequestedScreenIsLoaded)
{
	SCREENMAN->SetNewScreen("ScreenC");
	SCREENMAN->SetNewScreen("ScreenA");
	Update();
	EXPECT_EQ(Top(), "ScreenA");
	EXPECT_EQ(SCREENMAN->GetNumScreens(), 1);
	for (const std::string &s : g_Events)
		EXPECT_EQ(s.find("ScreenC"), std::string::npos) << s;
}

TEST_F(ScreenManagerTest, InvalidNamesFallThroughNextScreenAtMostEightTimes)
{
	{
		TestSupport::RecentLogLines log;
		SCREENMAN->SetNewScreen("ScreenBadThenC");
		Update();
		EXPECT_EQ(Top(), "ScreenC");
		EXPECT_EQ(log.Count("Tried to go to invalid screen: "), 1);
	}
	TestSupport::RecentLogLines log;
	SCREENMAN->SetNewScreen("ScreenBad1");
	Update();
	EXPECT_EQ(Top(), "ScreenC") << "the current screens stay";
	// One report per name tried before the eighth replacement ends the search.
	EXPECT_EQ(log.Count("Tried to go to invalid screen: "), 8);
}

TEST_F(ScreenManagerTest, GroupedScreensStayPreparedOutsideTheGroupTheyGo)
{
	SCREENMAN->SetNewScreen("ScreenA");
	Update();
	EXPECT_TRUE(SCREENMAN->IsScreenPrepared("ScreenB"));
	SCREENMAN->SetNewScreen("ScreenB");
	Update();
	EXPECT_EQ(Top(), "ScreenB");
	EXPECT_TRUE(SCREENMAN->IsScreenNameValid("ScreenA"));

	g_Events.clear();
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	EXPECT_EQ(Top(), "ScreenC");
	EXPECT_FALSE(SCREENMAN->IsScreenPrepared("ScreenB"));
	EXPECT_NE(std::find(g_Events.begin(), g_Events.end(), "delete ScreenB"), g_Events.end());
}

TEST_F(ScreenManagerTest, RequestedPopGivesGainFocusThenTheMessageThenThePopMessage)
{
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	Update(); // delivers ScreenC's own queued SM_GainFocus
	SCREENMAN->AddNewScreenToTop("ScreenA", ScreenMessageFromName("SM_N"));
	EXPECT_EQ(Top(), "ScreenA");
	g_Events.clear();
	SCREENMAN->RequestPopTopScreen(ScreenMessageFromName("SM_M"));
	Update();
	const std::vector<std::string> expected = {"ScreenA SM_LoseFocus", "end ScreenA", "delete ScreenA",
		"ScreenC SM_GainFocus", "ScreenC SM_M", "ScreenC SM_N"};
	std::vector<std::string> got;
	for (const std::string &s : g_Events)
		if (s.find("ScreenB") == std::string::npos)
			got.push_back(s);
	EXPECT_EQ(got, expected);
}

TEST_F(ScreenManagerTest, PersistedScreenComesBackWithRedirectionCleared)
{
	SCREENMAN->SetNewScreen("ScreenPersist");
	Update();
	Screen *pFirst = SCREENMAN->GetTopScreen();
	SCREENMAN->SetInputRedirected(PLAYER_1, true);
	SCREENMAN->AddNewScreenToTop("ScreenC");
	SCREENMAN->PopTopScreen(true);
	EXPECT_EQ(SCREENMAN->GetTopScreen(), pFirst);
	EXPECT_TRUE(SCREENMAN->GetInputRedirected(PLAYER_1));

	SCREENMAN->PopTopScreen(true);
	EXPECT_TRUE(SCREENMAN->IsScreenPrepared("ScreenPersist"));
	SCREENMAN->AddNewScreenToTop("ScreenPersist");
	EXPECT_EQ(SCREENMAN->GetTopScreen(), pFirst);
	EXPECT_FALSE(SCREENMAN->GetInputRedirected(PLAYER_1));
}

TEST_F(ScreenManagerTest, RedirectedPlayerReachesOnlyTheCallbacks)
{
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	Update();
	SCREENMAN->SetInputRedirected(PLAYER_1, true);
	MappedInput input;
	input.MenuI = GAME_BUTTON_START;
	const std::pair<PlayerNumber, bool> cases[] = {
		{PLAYER_1, false}, {PLAYER_2, true}, {PlayerNumber_Invalid, true}};
	for (const auto &[pn, bReachesScreen] : cases)
	{
		g_Events.clear();
		input.pn = pn;
		SCREENMAN->Input(input);
		EXPECT_EQ(!g_Events.empty(), bReachesScreen) << pn;
	}
}

TEST_F(ScreenManagerTest, InputDuringAPendingChangeIsDropped)
{
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	SCREENMAN->SetNewScreen("ScreenA");
	g_Events.clear();
	SCREENMAN->Input(MappedInput());
	EXPECT_TRUE(g_Events.empty());
}

TEST_F(ScreenManagerTest, ArcadeMachineGuardsScreensAddedUnderTheTop)
{
	ONLINE = new OnlineManager;
	ONLINE->SetArcadeMachine(std::make_unique<RefusingMachine>());
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	SCREENMAN->AddNewScreenToTop("ScreenA");
	SCREENMAN->AddScreenUnderTop("ScreenB");
	EXPECT_EQ(SCREENMAN->GetNumScreens(), 2);
	SCREENMAN->AddScreenUnderTop("ScreenPersist");
	EXPECT_EQ(SCREENMAN->GetNumScreens(), 3);
	EXPECT_EQ(SCREENMAN->GetScreen(1)->GetName(), "ScreenPersist");
	EXPECT_EQ(SCREENMAN->GetScreen(3), nullptr);
	EXPECT_EQ(SCREENMAN->GetScreen(-1), nullptr);
}

TEST_F(ScreenManagerTest, AnOverlayThatHandlesInputStopsItBeforeTheTopScreen)
{
	THEME->SwitchThemeAndLanguage("Test", "en", false);
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	Update();
	// The overlays come from the theme's "Common" "OverlayScreens".
	TestSupport::WriteOsFile(m_Dir / "Themes/Test/metrics.ini",
		std::string(TEST_METRICS) + "\n[Common]\nOverlayScreens=\"ScreenOverlayEater\"\n");
	FILEMAN->FlushDirCache("");
	THEME->ReloadMetrics();
	SCREENMAN->ReloadOverlayScreens();
	ASSERT_EQ(SCREENMAN->GetOverlayScreens().size(), 1u);
	g_Events.clear();
	SCREENMAN->Input(MappedInput());
	EXPECT_EQ(g_Events, std::vector<std::string>{"input ScreenOverlayEater"});
}

TEST_F(ScreenManagerTest, LuaSetNewScreenRefusesEmptyAndUnregisteredNames)
{
	const std::pair<const char *, const char *> cases[] = {
		{"SCREENMAN:SetNewScreen('')", "Screen name is empty."},
		{"SCREENMAN:SetNewScreen('ScreenBad1')", "Screen \"ScreenBad1\" has an invalid class \"NoSuchClass\"."},
	};
	for (const auto &[szScript, szError] : cases)
	{
		lua_State *L = LUA->Get();
		std::string sError;
		EXPECT_FALSE(LuaRunScript(L, szScript, "test", sError, 0, 0, false));
		LUA->Release(L);
		EXPECT_NE(sError.find(szError), std::string::npos) << sError;
	}
	EXPECT_EQ(SCREENMAN->GetDelayedScreen(), "");

	lua_State *L = LUA->Get();
	std::string sError;
	EXPECT_TRUE(LuaRunScript(L, "SCREENMAN:SetNewScreen('ScreenC')", "test", sError, 0, 0, false)) << sError;
	LUA->Release(L);
	EXPECT_EQ(SCREENMAN->GetDelayedScreen(), "ScreenC");
}

namespace
{
	int g_iYes = 0, g_iNo = 0;
	void OnYes(void *) { ++g_iYes; }
	void OnNo(void *) { ++g_iNo; }

	ScreenWithMenuElements *TopMenuScreen()
	{
		return dynamic_cast<ScreenWithMenuElements *>(SCREENMAN->GetTopScreen());
	}

	MappedInput Press(int iMenuButton) { return MenuPress(iMenuButton); }
}

TEST_F(ScreenManagerTest, PromptAnswerReachesTheScreenBelowAfterItsPop)
{
	struct Case
	{
		PromptAnswer cursor;
		int iButton;
		const char *pop;
		int iYes, iNo;
		PromptAnswer last;
	} cases[] = {
		{PromptAnswer_Yes, GAME_BUTTON_START, "SM_Success", 1, 0, PromptAnswer_Yes},
		{PromptAnswer_No, GAME_BUTTON_START, "SM_Failure", 0, 1, PromptAnswer_No},
		{PromptAnswer_Cancel, GAME_BUTTON_START, "SM_None", 0, 0, PromptAnswer_Cancel},
		{PromptAnswer_Yes, GAME_BUTTON_BACK, "SM_None", 0, 0, PromptAnswer_Cancel},
	};
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	Update(); // delivers ScreenC's own queued SM_GainFocus
	for (const Case &c : cases)
	{
		g_iYes = g_iNo = 0;
		ScreenPrompt::s_LastAnswer = NUM_PromptAnswer;
		ScreenPrompt::ShowPrompt(ScreenMessageFromName("SM_Asked"), "Sure?", PromptType_YesNoCancel, c.cursor,
			OnYes, OnNo);
		ASSERT_EQ(Top(), "ScreenPrompt");
		for (int i = 0; i < 100 && TopMenuScreen()->IsTransitioning(); ++i)
			Update();
		g_Events.clear();
		SCREENMAN->Input(Press(c.iButton));
		for (int i = 0; i < 100 && Top() != "ScreenC"; ++i)
			Update();
		ASSERT_EQ(Top(), "ScreenC") << c.cursor;
		Update();
		const std::vector<std::string> expected = {
			"ScreenC SM_GainFocus", std::string("ScreenC ") + c.pop, "ScreenC SM_Asked"};
		std::vector<std::string> got;
		for (const std::string &s : g_Events)
			if (s.rfind("ScreenC ", 0) == 0)
				got.push_back(s);
		EXPECT_EQ(got, expected) << c.cursor << " " << c.iButton;
		EXPECT_EQ(g_iYes, c.iYes) << c.cursor;
		EXPECT_EQ(g_iNo, c.iNo) << c.cursor;
		EXPECT_EQ(ScreenPrompt::s_LastAnswer, c.last) << c.cursor;
	}
}

TEST_F(ScreenManagerTest, GoToNextScreenPopsAStackedScreenAndRefusesAnEmptyName)
{
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	SCREENMAN->AddNewScreenToTop("ScreenEmptyNext", ScreenMessageFromName("SM_Popped"));
	SCREENMAN->GetTopScreen()->PostScreenMessage(SM_GoToNextScreen, 0);
	g_Events.clear();
	Update();
	Update();
	EXPECT_EQ(Top(), "ScreenC") << "a stacked screen leaves by a pop, whatever its next screen";
	EXPECT_NE(std::find(g_Events.begin(), g_Events.end(), "ScreenC SM_Popped"), g_Events.end());

	SCREENMAN->SetNewScreen("ScreenEmptyNext");
	Update();
	TestSupport::RecentLogLines log;
	SCREENMAN->GetTopScreen()->PostScreenMessage(SM_GoToNextScreen, 0);
	Update();
	Update();
	EXPECT_EQ(Top(), "ScreenEmptyNext");
	EXPECT_EQ(log.Count("Error:  Tried to go to empty screen."), 1);
}


TEST_F(ScreenManagerTest, MenuTimerFollowsSecondsPreferenceAndForcing)
{
	enum Expect { None, Disabled, Counting, Stealthy };
	struct Case
	{
		const char *screen;
		bool bPref;
		Expect expect;
	} cases[] = {
		{"ScreenMenu", true, None},
		{"ScreenMenuZero", true, Disabled},
		{"ScreenMenu30", false, Disabled},
		{"ScreenMenu30", true, Counting},
		{"ScreenMenuForced", false, Counting},
		{"ScreenMenuAlwaysOn", false, Counting},
		{"ScreenMenuStealth", false, Stealthy},
	};
	for (const Case &c : cases)
	{
		PREFSMAN->m_bMenuTimer.Set(c.bPref);
		SCREENMAN->SetNewScreen(c.screen);
		Update();
		ScreenWithMenuElements *pScreen = TopMenuScreen();
		ASSERT_NE(pScreen, nullptr) << c.screen;
		const MenuTimer *pTimer = pScreen->GetMenuTimer();
		const std::string sWhat = std::string(c.screen) + (c.bPref ? " pref on" : " pref off");
		if (c.expect == None)
		{
			EXPECT_EQ(pTimer, nullptr) << sWhat;
			continue;
		}
		ASSERT_NE(pTimer, nullptr) << sWhat;
		EXPECT_EQ(pTimer->IsStopped(), c.expect == Disabled) << sWhat;
		EXPECT_FLOAT_EQ(pTimer->GetSeconds(), c.expect == Disabled ? 99.99f : 30.0f) << sWhat;
		EXPECT_EQ(pTimer->IsStealthy(), c.expect == Stealthy) << sWhat;
	}
}

TEST_F(ScreenManagerTest, MusicScriptsResolveToTheSoundTheyReturn)
{
	TestSupport::WriteOsFile(m_Dir / "empty.lua", "return ''");
	TestSupport::WriteOsFile(m_Dir / "number.lua", "return 5");
	TestSupport::WriteOsFile(m_Dir / "song.lua", "return '/song.ogg'");
	TestSupport::WriteOsFile(m_Dir / "broken.lua", "error('no')");
	TestSupport::WriteOsFile(m_Dir / "notes.txt", "x");
	FILEMAN->FlushDirCache();
	EXPECT_EQ(ScreenWithMenuElements::ResolveMusicFile("/song.lua"), "/song.ogg");
	EXPECT_EQ(ScreenWithMenuElements::ResolveMusicFile("/Music.OGG"), "/Music.OGG");
	for (const char *szScript : {"/empty.lua", "/number.lua"})
	{
		TestSupport::RecentLogLines log;
		EXPECT_EQ(ScreenWithMenuElements::ResolveMusicFile(szScript), "") << szScript;
		EXPECT_EQ(log.Count("Lua music script did not return a path to a sound."), 1) << szScript;
	}
	{
		TestSupport::RecentLogLines log;
		EXPECT_EQ(ScreenWithMenuElements::ResolveMusicFile("/broken.lua"), "");
		EXPECT_EQ(log.Count("Lua runtime error: "), 1);
	}
	{
		TestSupport::RecentLogLines log;
		EXPECT_EQ(ScreenWithMenuElements::ResolveMusicFile("/notes.txt"), "");
		EXPECT_EQ(log.Count("Music file /notes.txt is not a sound file."), 1);
	}
	EXPECT_EQ(ScreenWithMenuElements::ResolveMusicFile("/missing.lua"), "");
}

TEST_F(ScreenManagerTest, SoftKeyboardBatchTypesUntilItsReturn)
{
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	ScreenTextEntry::ShowTextEntry(SM_None, "Name?", "", 10);
	auto *pEntry = dynamic_cast<ScreenTextEntry *>(SCREENMAN->GetTopScreen());
	ASSERT_NE(pEntry, nullptr);
	for (int i = 0; i < 100 && !SoftKeyboard::IsShown(); ++i)
		Update();
	ASSERT_TRUE(SoftKeyboard::IsShown()) << "the top text entry shows the keyboard once its in transition ends";
	SoftKeyboard::AddEdit({SoftKeyboard::Text, "ab"});
	SoftKeyboard::AddEdit({SoftKeyboard::Backspace, ""});
	SoftKeyboard::AddEdit({SoftKeyboard::Text, "c"});
	SoftKeyboard::AddEdit({SoftKeyboard::Return, ""});
	SoftKeyboard::AddEdit({SoftKeyboard::Text, "dropped"});
	Update();
	EXPECT_EQ(pEntry->GetAnswer(), "ac");
	EXPECT_TRUE(SoftKeyboard::TakeEdits().empty()) << "the rest of the batch is dropped, not kept";
	Update();
	EXPECT_EQ(pEntry->GetAnswer(), "ac");
	SoftKeyboard::SetShown(false);
}

TEST_F(ScreenManagerTest, TextEntryLoadWithANumberLogsNotATable)
{
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	ScreenTextEntry::ShowTextEntry(SM_None, "Name?", "old", 10);
	ASSERT_NE(dynamic_cast<ScreenTextEntry *>(SCREENMAN->GetTopScreen()), nullptr);
	TestSupport::RecentLogLines log;
	lua_State *L = LUA->Get();
	std::string sError;
	EXPECT_TRUE(LuaRunScript(L, "SCREENMAN:GetTopScreen():Load(5)", "test", sError, 0, 0, false)) << sError;
	LUA->Release(L);
	EXPECT_EQ(log.Count("not a table"), 1);
	EXPECT_EQ(dynamic_cast<ScreenTextEntry *>(SCREENMAN->GetTopScreen())->GetAnswer(), "")
		<< "the entry starts over with empty settings";
}

TEST_F(ScreenManagerTest, CancelUsesTheOutTransitionOnlyWhenTheMetricSaysSo)
{
	for (const bool bOut : {false, true})
	{
		SCREENMAN->SetNewScreen(bOut ? "ScreenMenuCancelOut" : "ScreenMenu");
		Update();
		for (int i = 0; i < 100 && TopMenuScreen()->IsTransitioning(); ++i)
			Update();
		ScreenWithMenuElements *pScreen = TopMenuScreen();
		ASSERT_FALSE(pScreen->IsTransitioning());
		pScreen->Cancel(SM_GoToPrevScreen);
		EXPECT_EQ(pScreen->GetOutTransition().IsTransitioning(), bOut) << bOut;
		EXPECT_EQ(pScreen->GetCancelTransition().IsTransitioning(), !bOut) << bOut;
		for (int i = 0; i < 100 && Top() != "ScreenC"; ++i)
			Update();
		EXPECT_EQ(Top(), "ScreenC") << "either way the screen goes to its previous screen; " << bOut;
	}
}

TEST_F(ScreenManagerTest, BottomScreenClassFollowsTheStackAndTheMetrics)
{
	EXPECT_EQ(SCREENMAN->GetBottomScreenClass(), "") << "no screen yet";
	SCREENMAN->SetNewScreen("ScreenC");
	Update();
	EXPECT_EQ(SCREENMAN->GetBottomScreenClass(), "RecordingScreen");

	SCREENMAN->AddScreenUnderTop("ScreenMenu");
	EXPECT_EQ(SCREENMAN->GetBottomScreenClass(), "ScreenWithMenuElementsSimple") << "a new bottom screen";

	TestSupport::WriteOsFile(m_Dir / "Themes/Test/metrics.ini",
		std::string(TEST_METRICS) + "\n[ScreenMenu]\nClass=\"ScreenProfileSave\"\n");
	FILEMAN->FlushDirCache("");
	THEME->ReloadMetrics();
	EXPECT_EQ(SCREENMAN->GetBottomScreenClass(), "ScreenProfileSave") << "the class as the reloaded metrics give it";
}
