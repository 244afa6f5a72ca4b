// The screen manager against a real theme: screens made by name through their
// "Class" metric, the delayed change of base screen, prepared and grouped
// screens, requested pops, overlays, input routing and the arcade guard.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ArcadeMachine.h"
#include "Dialog.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "MessageManager.h"
#include "OnlineManager.h"
#include "PrefsManager.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RecentLogLines.h"
#include "ScreenManager.h"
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
)";

	class ScreenManagerTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::EnsureLog();
			Dialog::SetCountOnly(true);
			new LuaManager;
			new MessageManager;
			std::filesystem::copy(std::string(KORR_SOURCE_DIR) + "/Themes", m_Dir / "Themes",
				std::filesystem::copy_options::recursive);
			TestSupport::WriteOsFile(m_Dir / "Themes/Test/metrics.ini", TEST_METRICS);
			FILEMAN = new RageFileManager("");
			FILEMAN->Mount("dir", m_Dir.Path(), "/");
			PREFSMAN = new PrefsManager;
			THEME = new ThemeManager;
			THEME->SwitchThemeAndLanguage("Test", "en", false);
			SCREENMAN = new ScreenManager;
			m_pOldDialog = SetScriptErrorDialog([](const std::string &, const std::string &) { return 0; });
			g_Events.clear();
		}

		void TearDown() override
		{
			delete SCREENMAN;
			SCREENMAN = nullptr;
			delete ONLINE;
			ONLINE = nullptr;
			delete THEME;
			THEME = nullptr;
			delete PREFSMAN;
			PREFSMAN = nullptr;
			delete FILEMAN;
			FILEMAN = nullptr;
			SetScriptErrorDialog(m_pOldDialog);
			delete MESSAGEMAN;
			delete LUA;
			LUA = nullptr;
		}

		// Runs the manager's update once.
		void Update() { SCREENMAN->Update(0.016f); }

		std::string Top() const
		{
			return SCREENMAN->GetTopScreen() != nullptr ? SCREENMAN->GetTopScreen()->GetName() : "";
		}

		TestSupport::TempDir m_Dir;
		ScriptErrorDialogFunction m_pOldDialog = nullptr;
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
