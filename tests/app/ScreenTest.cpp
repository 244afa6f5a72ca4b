// Screens driven headless: no theme, no screen manager; a real Lua state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua.h"
#include "lauxlib.h"

#include "ArchHooks_Unix.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "ManagerFixtures.h"
#include "MenuPress.h"
#include "RageInput.h"
#include "Screen.h"
#include "ScreenPrompt.h"
#include "ScreenTextEntry.h"

namespace
{
	class ScreensFixture : public TestSupport::LuaManagersFixture
	{
	};

	// Records the messages it handles; handling "SM_A" may post more.
	class RecordingScreen : public Screen
	{
	public:
		std::vector<std::string> handled;
		std::vector<std::string> menu;
		std::vector<std::pair<ScreenMessage, float>> postOnA;

		void HandleScreenMessage(const ScreenMessage &sm) override
		{
			handled.push_back(sm);
			if (sm == "SM_A")
				for (const auto &[m, d] : postOnA)
					PostScreenMessage(m, d);
			Screen::HandleScreenMessage(sm);
		}
		bool MenuStart(const MappedInput &) override { menu.push_back("Start"); return true; }
		bool MenuBack(const MappedInput &) override { menu.push_back("Back"); return true; }
		bool MenuSelect(const MappedInput &) override { menu.push_back("Select"); return true; }
	};

	MappedInput Press(int iMenuButton, InputEventType type = IET_FIRST_PRESS)
	{
		return MenuPress(iMenuButton, PlayerNumber_Invalid, type);
	}

	std::unique_ptr<RecordingScreen> MakeScreen()
	{
		auto p = std::make_unique<RecordingScreen>();
		p->SetName("ScreenTest");
		p->Init();
		p->BeginScreen();
		return p;
	}
}

TEST_F(ScreensFixture, MessageWaitsUntilTheUpdateAfterItsTimeRunsOut)
{
	auto pScreen = MakeScreen();
	pScreen->PostScreenMessage("SM_A", 0.5f);
	for (int i = 1; i <= 5; ++i)
		pScreen->Update(0.1f);
	EXPECT_TRUE(pScreen->handled.empty());
	pScreen->Update(0.1f);
	EXPECT_EQ(pScreen->handled, std::vector<std::string>{"SM_A"});
}

TEST_F(ScreensFixture, ZeroDeltaDeliversOnlyDueMessages)
{
	auto pScreen = MakeScreen();
	pScreen->PostScreenMessage("SM_Later", 0.0001f);
	pScreen->PostScreenMessage("SM_Now", 0);
	pScreen->Update(0);
	EXPECT_EQ(pScreen->handled, std::vector<std::string>{"SM_Now"});
}

TEST_F(ScreensFixture, HandlerThatPostsResumesTheScanAtTheSecondEntry)
{
	auto pScreen = MakeScreen();
	pScreen->postOnA = {{"SM_D", 0}};
	pScreen->PostScreenMessage("SM_A", 0);
	pScreen->PostScreenMessage("SM_B", 0);
	pScreen->PostScreenMessage("SM_C", 0);
	pScreen->Update(0);
	EXPECT_EQ(pScreen->handled, (std::vector<std::string>{"SM_A", "SM_C", "SM_D"}));
	pScreen->Update(0);
	EXPECT_EQ(pScreen->handled.back(), "SM_B");
}

TEST_F(ScreensFixture, InputRoutesMenuButtons)
{
	auto pScreen = MakeScreen();
	struct Case
	{
		int iButton;
		InputEventType type;
		bool bHandled;
	} cases[] = {
		{GAME_BUTTON_BACK, IET_FIRST_PRESS, true},
		{GAME_BUTTON_BACK, IET_REPEAT, false},
		{GAME_BUTTON_START, IET_REPEAT, true},
		{GAME_BUTTON_START, IET_RELEASE, false},
		{GAME_BUTTON_OPERATOR, IET_FIRST_PRESS, false},
		{GAME_BUTTON_EFFECT_UP, IET_FIRST_PRESS, false},
		{GAME_BUTTON_EFFECT_DOWN, IET_FIRST_PRESS, false},
	};
	for (const Case &c : cases)
		EXPECT_EQ(pScreen->Input(Press(c.iButton, c.type)), c.bHandled) << c.iButton << " " << c.type;
	EXPECT_EQ(pScreen->menu, (std::vector<std::string>{"Back", "Start"}));

	EXPECT_FALSE(pScreen->DispatchRemoteMenuButton(Press(GAME_BUTTON_SELECT)));
	EXPECT_TRUE(pScreen->DispatchRemoteMenuButton(Press(GAME_BUTTON_BACK, IET_REPEAT)));
}

TEST_F(ScreensFixture, InputCallbacksRunInIdentityOrderUntilOneIsTrue)
{
	auto pScreen = MakeScreen();
	lua_State *L = LUA->Get();
	pScreen->PushSelf(L);
	lua_setglobal(L, "screen");
	std::string sError;
	ASSERT_TRUE(LuaRunScript(L, R"(
		calls = {}
		local function make(name, result) return function(e) calls[#calls+1] = name; return result end end
		f1 = make("one", 1)
		f2 = make("two", true)
	)", "test", sError, 0, 0, false)) << sError;
	lua_getglobal(L, "f1");
	pScreen->AddInputCallback(L, -1);
	lua_getglobal(L, "f2");
	pScreen->AddInputCallback(L, -1);
	lua_pop(L, 2);
	LUA->Release(L);

	// Shut until the first update after the begin.
	EXPECT_FALSE(pScreen->PassInputToLua(Press(GAME_BUTTON_START)));
	pScreen->Update(0.01f);
	EXPECT_TRUE(pScreen->PassInputToLua(Press(GAME_BUTTON_START)));

	L = LUA->Get();
	ASSERT_TRUE(LuaRunScript(L, "assert(#calls == 1)", "test", sError, 0, 0, false)) << sError;
	lua_getglobal(L, "f1");
	const void *p1 = lua_topointer(L, -1);
	lua_getglobal(L, "f2");
	const void *p2 = lua_topointer(L, -1);
	lua_pop(L, 2);
	lua_getglobal(L, "calls");
	lua_rawgeti(L, -1, 1);
	EXPECT_STREQ(lua_tostring(L, -1), p1 < p2 ? "one" : "two");
	lua_pop(L, 2);
	LUA->Release(L);
}

TEST_F(ScreensFixture, InputCallbackSeesDeviceAndButtonAsLuaEnumerationValues)
{
	auto pScreen = MakeScreen();
	lua_State *L = LUA->Get();
	std::string sError;
	ASSERT_TRUE(LuaRunScript(L, R"(
		function record(e) seen = tostring(e.DeviceInput.device) .. " " .. tostring(e.DeviceInput.button) end
	)", "test", sError, 0, 0, false)) << sError;
	lua_getglobal(L, "record");
	pScreen->AddInputCallback(L, -1);
	lua_pop(L, 1);
	LUA->Release(L);
	pScreen->Update(0.01f);

	struct Case
	{
		InputDevice device;
		DeviceButton button;
		const char *seen;
	};
	const Case cases[] = {
		{DEVICE_KEYBOARD, 'a', "InputDevice_Key DeviceButton_a"},
		{DEVICE_KEYBOARD, KEY_LCTRL, "InputDevice_Key DeviceButton_left ctrl"},
		{static_cast<InputDevice>(DEVICE_JOY1 + 1), 536, "InputDevice_Joy2 DeviceButton_B1"},
		{DEVICE_MOUSE, MOUSE_WHEELUP, "InputDevice_Mouse DeviceButton_mousewheel up"},
		{DEVICE_NONE, -1, "nil nil"},
	};
	for (const Case &c : cases)
	{
		MappedInput input = Press(GAME_BUTTON_START);
		input.DeviceI.device = c.device;
		input.DeviceI.button = c.button;
		pScreen->PassInputToLua(input);
		L = LUA->Get();
		lua_getglobal(L, "seen");
		EXPECT_STREQ(lua_tostring(L, -1), c.seen);
		lua_pop(L, 1);
		LUA->Release(L);
	}
}

TEST_F(ScreensFixture, RemoteMenuSnapshotLimit)
{
	auto pScreen = MakeScreen();
	EXPECT_EQ(pScreen->GetRemoteMenuSnapshot(), "");
	struct Case
	{
		int iBytes;
		size_t iExpected;
	} cases[] = {{16384, 16384}, {16385, 0}};
	for (const Case &c : cases)
	{
		lua_State *L = LUA->Get();
		pScreen->PushSelf(L);
		lua_setglobal(L, "screen");
		std::string sError;
		ASSERT_TRUE(LuaRunScript(L, "reader = function() return string.rep('x', " + std::to_string(c.iBytes) + ") end",
			"test", sError, 0, 0, false)) << sError;
		lua_getglobal(L, "reader");
		pScreen->SetRemoteMenuReader(L, -1);
		lua_pop(L, 1);
		LUA->Release(L);
		EXPECT_EQ(pScreen->GetRemoteMenuSnapshot().size(), c.iExpected) << c.iBytes;
	}
}

namespace
{
	int g_iYes = 0, g_iNo = 0;
	void OnYes(void *) { ++g_iYes; }
	void OnNo(void *) { ++g_iNo; }

	std::unique_ptr<ScreenPrompt> MakePrompt(PromptType type, PromptAnswer def)
	{
		ScreenPrompt::SetPromptSettings("Sure?", type, def, OnYes, OnNo);
		auto p = std::make_unique<ScreenPrompt>();
		p->SetName("ScreenPrompt");
		p->Init();
		p->BeginScreen();
		p->Update(0); // the in transition ends
		return p;
	}
}

TEST_F(ScreensFixture, PromptDefaultAnswerIsClampedToTheShownAnswers)
{
	EXPECT_EQ(MakePrompt(PromptType_YesNo, static_cast<PromptAnswer>(2))->GetCurrentAnswer(), PromptAnswer_No);
	EXPECT_EQ(MakePrompt(PromptType_YesNo, static_cast<PromptAnswer>(-1))->GetCurrentAnswer(), PromptAnswer_Yes);
	auto p = MakePrompt(PromptType_YesNo, PromptAnswer_No);
	EXPECT_FALSE(p->MenuRight(Press(GAME_BUTTON_MENURIGHT)));
	EXPECT_EQ(p->GetAnswerText(0).GetName(), "Answer1Of2");
}

TEST_F(ScreensFixture, PromptAnswersSetPopMessageAndRunOneCallback)
{
	struct Case
	{
		PromptType type;
		PromptAnswer answer;
		bool bBack;
		ScreenMessage pop;
		int iYes, iNo;
		PromptAnswer last;
	} cases[] = {
		{PromptType_YesNo, PromptAnswer_Yes, false, SM_Success, 1, 0, PromptAnswer_Yes},
		{PromptType_YesNo, PromptAnswer_No, false, SM_Failure, 0, 1, PromptAnswer_No},
		{PromptType_YesNoCancel, PromptAnswer_Cancel, false, SM_None, 0, 0, PromptAnswer_Cancel},
		// Back chooses nothing, whatever the cursor is on.
		{PromptType_YesNoCancel, PromptAnswer_Yes, true, SM_None, 0, 0, PromptAnswer_Cancel},
		{PromptType_YesNoCancel, PromptAnswer_No, true, SM_None, 0, 0, PromptAnswer_Cancel},
	};
	for (const Case &c : cases)
	{
		g_iYes = g_iNo = 0;
		auto p = MakePrompt(c.type, c.answer);
		if (c.bBack)
			EXPECT_TRUE(p->MenuBack(Press(GAME_BUTTON_BACK)));
		else
			EXPECT_TRUE(p->MenuStart(Press(GAME_BUTTON_START)));
		EXPECT_EQ(p->GetPopMessage(), c.pop) << c.answer << c.bBack;
		EXPECT_EQ(g_iYes, c.iYes) << c.answer << c.bBack;
		EXPECT_EQ(g_iNo, c.iNo) << c.answer << c.bBack;
		EXPECT_EQ(ScreenPrompt::s_LastAnswer, c.last);
	}
	EXPECT_FALSE(MakePrompt(PromptType_YesNo, PromptAnswer_Yes)->MenuBack(Press(GAME_BUTTON_BACK)));
}

namespace
{
	std::unique_ptr<ScreenTextEntryVisual> MakeEntry(int iMax, bool bPassword = false)
	{
		ScreenTextEntry::SetTextEntrySettings("Name?", "", iMax, nullptr, nullptr, nullptr, bPassword);
		auto p = std::make_unique<ScreenTextEntryVisual>();
		p->SetName("ScreenTextEntry");
		p->Init();
		p->BeginScreen();
		p->Update(0);
		return p;
	}
}

TEST_F(ScreensFixture, OnScreenKeyboardMoves)
{
	struct Case
	{
		int iRow, iCol;
		int iButton;
		const char *szExpected;
	} cases[] = {
		{0, 0, GAME_BUTTON_MENULEFT, "M"},
		{0, 0, GAME_BUTTON_MENUUP, "Space"},
		{7, 11, GAME_BUTTON_MENUDOWN, "L"},
		{7, 11, GAME_BUTTON_MENUUP, "{"},
		{5, 12, GAME_BUTTON_MENUDOWN, "Done"},
		{4, 9, GAME_BUTTON_MENURIGHT, "0"},
	};
	auto p = MakeEntry(10);
	for (const Case &c : cases)
	{
		p->SetFocus(c.iRow, c.iCol);
		EXPECT_TRUE(p->Input(Press(c.iButton)));
		EXPECT_STREQ(ScreenTextEntryVisual::KeyLabel(p->GetFocusRow(), p->GetFocusColumn()), c.szExpected)
			<< c.iRow << "," << c.iCol << " button " << c.iButton;
	}
	// A held direction moves once.
	p->SetFocus(0, 0);
	EXPECT_FALSE(p->Input(Press(GAME_BUTTON_MENURIGHT, IET_REPEAT)));
	EXPECT_EQ(p->GetFocusColumn(), 0);
}

TEST_F(ScreensFixture, KeyboardTypesUpToTheLimitAndConfirmsWithDone)
{
	auto p = MakeEntry(3, true);
	for (int i = 0; i < 4; ++i)
		p->MenuStart(Press(GAME_BUTTON_START)); // "A" four times; the fourth is refused
	EXPECT_EQ(p->GetAnswer(), "AAA");
	EXPECT_EQ(p->GetAnswerText().GetText().substr(0, 3), "***");
	p->SetFocus(7, 11);
	EXPECT_TRUE(p->MenuStart(Press(GAME_BUTTON_START)));
	EXPECT_FALSE(ScreenTextEntry::LastCancelled);
	EXPECT_EQ(ScreenTextEntry::LastAnswer, "AAA");
}

namespace
{
	class ClipboardHooks : public ArchHooks_Unix
	{
	public:
		std::string GetClipboard() override { return "bc"; }
	};

	MappedInput Key(DeviceButton button, int iMenuButton = GameButtonType_None, InputEventType type = IET_FIRST_PRESS)
	{
		MappedInput input = Press(iMenuButton, type);
		input.DeviceI.device = DEVICE_KEYBOARD;
		input.DeviceI.button = button;
		return input;
	}

	std::unique_ptr<ScreenTextEntry> MakePlainEntry(const std::string &sInitial, int iMax)
	{
		ScreenTextEntry::SetTextEntrySettings("Name?", sInitial, iMax);
		auto p = std::make_unique<ScreenTextEntry>();
		p->SetName("ScreenTextEntry");
		p->Init();
		p->BeginScreen();
		p->Update(0);
		return p;
	}
}

TEST_F(ScreensFixture, KeyboardTypesPastesWholeAndConfirmsOnlyWithEnter)
{
	INPUTMAN = new RageInput;
	ArchHooks *pOldHooks = HOOKS;
	HOOKS = new ClipboardHooks;
	{
		auto p = MakePlainEntry("a", 2);
		p->Input(Key(KEY_LCTRL));
		EXPECT_TRUE(p->Input(Key('V')));
		EXPECT_EQ(p->GetAnswer(), "a") << "a paste that does not fit is refused whole";
		p->Input(Key(KEY_LCTRL, GameButtonType_None, IET_RELEASE));
		EXPECT_TRUE(p->Input(Key('V')));
		EXPECT_EQ(p->GetAnswer(), "aV") << "without Ctrl, V types";
		p->Input(Key('x'));
		EXPECT_EQ(p->GetAnswer(), "aV") << "past the limit";
	}
	{
		auto p = MakePlainEntry("", 5);
		p->Input(Key(KEY_RCTRL));
		p->Input(Key('v'));
		p->Input(Key(KEY_RCTRL, GameButtonType_None, IET_RELEASE));
		EXPECT_EQ(p->GetAnswer(), "bc");
		ScreenTextEntry::LastAnswer = "unset";
		EXPECT_TRUE(p->Input(Key('x', GAME_BUTTON_START)));
		EXPECT_EQ(p->GetAnswer(), "bcx") << "a letter key mapped to Start types";
		EXPECT_EQ(ScreenTextEntry::LastAnswer, "unset");
		p->Input(Key(KEY_ENTER, GAME_BUTTON_START));
		EXPECT_EQ(ScreenTextEntry::LastAnswer, "bcx");
		EXPECT_FALSE(ScreenTextEntry::LastCancelled);
	}
	delete HOOKS;
	HOOKS = pOldHooks;
	delete INPUTMAN;
	INPUTMAN = nullptr;
}

TEST(ScreenTextEntryValidate, NumbersByTheirRules)
{
	struct Case
	{
		const char *szAnswer;
		bool bInteger, bFloat;
	} cases[] = {
		{"12", true, true}, {"12abc", true, false}, {"abc", false, false}, {"", false, false}, {"1.5", true, true},
	};
	for (const Case &c : cases)
	{
		std::string sError;
		EXPECT_EQ(ScreenTextEntry::ValidateInteger(c.szAnswer, sError), c.bInteger) << c.szAnswer;
		EXPECT_EQ(ScreenTextEntry::ValidateFloat(c.szAnswer, sError), c.bFloat) << c.szAnswer;
	}
	std::string sError;
	ScreenTextEntry::ValidateInteger("abc", sError);
	EXPECT_EQ(sError, "\"abc\" is an invalid integer value.");
}

TEST_F(ScreensFixture, ScriptsCallScreenMethodsOnThePushedScreen)
{
	auto pScreen = MakeScreen();
	pScreen->SetNextScreenName("ScreenBefore");
	lua_State *L = LUA->Get();
	pScreen->PushSelf(L);
	lua_setglobal(L, "screen");
	std::string sError;
	ASSERT_TRUE(LuaRunScript(L, "screen:SetNextScreenName('ScreenAfter')", "test", sError, 0, 0, false)) << sError;
	LUA->Release(L);
	EXPECT_EQ(pScreen->GetNextScreenName(), "ScreenAfter");
}

TEST_F(ScreensFixture, NegativeDelayFromScriptIsAnArgumentError)
{
	auto pScreen = MakeScreen();
	lua_State *L = LUA->Get();
	pScreen->PushSelf(L);
	lua_setglobal(L, "screen");
	std::string sError;
	EXPECT_FALSE(LuaRunScript(L, "screen:PostScreenMessage('SM_A', -1)", "test", sError, 0, 0, false));
	EXPECT_NE(sError.find("the delay must not be negative"), std::string::npos) << sError;
	EXPECT_TRUE(LuaRunScript(L, "screen:PostScreenMessage('SM_A', 0)", "test", sError, 0, 0, false)) << sError;
	LUA->Release(L);
}
