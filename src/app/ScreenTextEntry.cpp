#include "ScreenTextEntry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "lua.h"
#include "lauxlib.h"

#include "ActorUtil.h"
#include "ArchHooks.h"
#include "GlyphAliases.h"
#include "InputFilter.h"
#include "LuaBinding.h"
#include "LuaManager.h"
#include "LuaReference.h"
#include "LuaScript.h"
#include "RageInput.h"
#include "RageLog.h"
#include "RageUnicode.h"
#include "RageUtil.h"
#include "ScreenDimensions.h"
#include "ScreenManager.h"
#include "ScreenPrompt.h"
#include "SoftKeyboard.h"
#include "ThemeManager.h"

REGISTER_SCREEN_CLASS(ScreenTextEntry);
REGISTER_SCREEN_CLASS(ScreenTextEntryVisual);

std::string ScreenTextEntry::LastAnswer;
bool ScreenTextEntry::LastCancelled = false;
std::function<double()> ScreenTextEntry::s_CaretClock = [] { return GetTimeSinceStart(); };

namespace
{
	// The settings of the next (or current) entry.
	std::string g_sQuestion;
	std::string g_sInitialAnswer;
	int g_iMaxInputLength = 0;
	bool g_bPassword = false;
	ScreenTextEntry::ValidateFn g_pValidate = nullptr;
	ScreenTextEntry::OnOKFn g_pOnOK = nullptr;
	ScreenTextEntry::OnCancelFn g_pOnCancel = nullptr;
	ScreenTextEntry::ValidateAppendFn g_pValidateAppend = nullptr;
	ScreenTextEntry::FormatAnswerForDisplayFn g_pFormatAnswerForDisplay = nullptr;

	// The Lua functions of a settings table, behind the bridges below.
	LuaReference g_ValidateFunc, g_OnOKFunc, g_OnCancelFunc, g_ValidateAppendFunc, g_FormatAnswerForDisplayFunc;

	bool g_bLeftCtrlHeld = false;
	bool g_bRightCtrlHeld = false;

	constexpr double CARET_BLINK_SECONDS = 0.25;

	std::string ThemeString(const std::string &sGroup, const std::string &sName)
	{
		return THEME != nullptr && THEME->HasString(sGroup, sName) ? THEME->GetString(sGroup, sName) : std::string();
	}
	std::string ElementPath(ThemeElementCategory category, const std::string &sGroup, const std::string &sName)
	{
		return THEME != nullptr ? THEME->GetElementPath(category, sGroup, sName) : std::string();
	}

	// Pushes the reference's function and the texts; false when it holds none.
	bool PushLuaCall(lua_State *L, const LuaReference &func, std::initializer_list<std::string> args)
	{
		func.PushValue(L);
		if (!lua_isfunction(L, -1))
		{
			lua_pop(L, 1);
			return false;
		}
		for (const std::string &s : args)
			lua_pushlstring(L, s.data(), s.size());
		return true;
	}

	bool ValidateFromLua(const std::string &sAnswer, std::string &sErrorOut)
	{
		lua_State *L = LUA->Get();
		if (!PushLuaCall(L, g_ValidateFunc, {sAnswer, sErrorOut}))
		{
			LUA->Release(L);
			return true;
		}
		std::string sError = "Lua error in ScreenTextEntry Validate: ";
		bool bValid = false;
		if (LuaRunFunctionOnStack(L, sError, 2, 2, true))
		{
			if (lua_type(L, -2) != LUA_TBOOLEAN || lua_type(L, -1) != LUA_TSTRING)
				ReportScriptError("Lua error: ScreenTextEntry Validate did not return 'bool, string'.", "LUA_ERROR");
			else
			{
				const std::string sNewError = lua_tostring(L, -1);
				if (!sNewError.empty())
					sErrorOut = sNewError;
				bValid = lua_toboolean(L, -2) != 0;
			}
		}
		lua_pop(L, 2);
		LUA->Release(L);
		return bValid;
	}

	void OnOKFromLua(const std::string &sAnswer)
	{
		lua_State *L = LUA->Get();
		if (PushLuaCall(L, g_OnOKFunc, {sAnswer}))
		{
			std::string sError = "Lua error in ScreenTextEntry OnOK: ";
			LuaRunFunctionOnStack(L, sError, 1, 0, true);
		}
		LUA->Release(L);
	}

	void OnCancelFromLua()
	{
		lua_State *L = LUA->Get();
		if (PushLuaCall(L, g_OnCancelFunc, {}))
		{
			std::string sError = "Lua error in ScreenTextEntry OnCancel: ";
			LuaRunFunctionOnStack(L, sError, 0, 0, true);
		}
		LUA->Release(L);
	}

	bool ValidateAppendFromLua(const std::string &sAnswerBeforeChar, const std::string &sAppend)
	{
		lua_State *L = LUA->Get();
		if (!PushLuaCall(L, g_ValidateAppendFunc, {sAnswerBeforeChar, sAppend}))
		{
			LUA->Release(L);
			return true;
		}
		std::string sError = "Lua error in ScreenTextEntry ValidateAppend: ";
		bool bValid = false;
		if (LuaRunFunctionOnStack(L, sError, 2, 1, true))
		{
			if (lua_type(L, -1) != LUA_TBOOLEAN)
				ReportScriptError("\"ValidateAppend\" did not return a boolean.", "LUA_ERROR");
			else
				bValid = lua_toboolean(L, -1) != 0;
		}
		lua_pop(L, 1);
		LUA->Release(L);
		return bValid;
	}

	std::string FormatAnswerForDisplayFromLua(const std::string &sDisplay)
	{
		lua_State *L = LUA->Get();
		if (!PushLuaCall(L, g_FormatAnswerForDisplayFunc, {sDisplay}))
		{
			LUA->Release(L);
			return sDisplay;
		}
		std::string sError = "Lua error in ScreenTextEntry FormatAnswerForDisplay: ";
		std::string sResult;
		if (LuaRunFunctionOnStack(L, sError, 1, 1, true))
		{
			if (lua_type(L, -1) != LUA_TSTRING)
				ReportScriptError("\"FormatAnswerForDisplay\" did not return a string.", "LUA_ERROR");
			else
				sResult = lua_tostring(L, -1);
		}
		lua_pop(L, 1);
		LUA->Release(L);
		return sResult;
	}
}

void ScreenTextEntry::SetTextEntrySettings(const std::string &sQuestion, const std::string &sInitialAnswer,
	int iMaxInputLength, ValidateFn pValidate, OnOKFn pOnOK, OnCancelFn pOnCancel, bool bPassword,
	ValidateAppendFn pValidateAppend, FormatAnswerForDisplayFn pFormatAnswerForDisplay)
{
	g_sQuestion = sQuestion;
	g_sInitialAnswer = sInitialAnswer;
	g_iMaxInputLength = iMaxInputLength;
	g_pValidate = pValidate;
	g_pOnOK = pOnOK;
	g_pOnCancel = pOnCancel;
	g_bPassword = bPassword;
	g_pValidateAppend = pValidateAppend;
	g_pFormatAnswerForDisplay = pFormatAnswerForDisplay;
}

void ScreenTextEntry::ShowTextEntry(const ScreenMessage &smSendOnPop, const std::string &sQuestion,
	const std::string &sInitialAnswer, int iMaxInputLength, ValidateFn pValidate, OnOKFn pOnOK,
	OnCancelFn pOnCancel, bool bPassword, ValidateAppendFn pValidateAppend,
	FormatAnswerForDisplayFn pFormatAnswerForDisplay)
{
	SetTextEntrySettings(sQuestion, sInitialAnswer, iMaxInputLength, pValidate, pOnOK, pOnCancel, bPassword,
		pValidateAppend, pFormatAnswerForDisplay);
	SCREENMAN->AddNewScreenToTop("ScreenTextEntry", smSendOnPop);
}

bool ScreenTextEntry::ValidateInteger(const std::string &sAnswer, std::string &sErrorOut)
{
	std::istringstream in(sAnswer);
	int iValue = 0;
	if (in >> iValue)
		return true;
	std::string sFormat = ThemeString("ScreenTextEntry", "\"%s\" is an invalid integer value.");
	if (sFormat.empty())
		sFormat = "\"%s\" is an invalid integer value.";
	sErrorOut = FormatString(sFormat.c_str(), sAnswer.c_str());
	return false;
}

bool ScreenTextEntry::ValidateFloat(const std::string &sAnswer, std::string &sErrorOut)
{
	float fValue = 0;
	if (TryParseFloat(sAnswer, fValue))
		return true;
	std::string sFormat = ThemeString("ScreenTextEntry", "\"%s\" is an invalid floating point value.");
	if (sFormat.empty())
		sFormat = "\"%s\" is an invalid floating point value.";
	sErrorOut = FormatString(sFormat.c_str(), sAnswer.c_str());
	return false;
}

ScreenTextEntry::~ScreenTextEntry()
{
	if (m_bSoftKeyboardShown)
		SoftKeyboard::SetShown(false);
}

void ScreenTextEntry::Init()
{
	ScreenWithMenuElements::Init();
	const std::string &sGroup = GetName();

	m_textQuestion.LoadFromFont(ElementPath(EC_FONTS, sGroup, "question"));
	m_textQuestion.SetName("Question");
	ActorUtil::LoadCommandsFromMetrics(m_textQuestion, sGroup);
	AddChild(&m_textQuestion);

	m_textAnswer.LoadFromFont(ElementPath(EC_FONTS, sGroup, "answer"));
	m_textAnswer.SetName("Answer");
	ActorUtil::LoadCommandsFromMetrics(m_textAnswer, sGroup);
	AddChild(&m_textAnswer);

	m_bShowAnswerCaret = false;
	m_fLastCaretToggle = s_CaretClock();

	m_sndType.Load(ElementPath(EC_SOUNDS, sGroup, "type"), true);
	m_sndBackspace.Load(ElementPath(EC_SOUNDS, sGroup, "backspace"), true);
}

void ScreenTextEntry::BeginScreen()
{
	m_sAnswer = Utf8ToWide(g_sInitialAnswer);
	ScreenWithMenuElements::BeginScreen();
	m_textQuestion.SetText(g_sQuestion);
	ActorUtil::SetXYFromMetrics(m_textQuestion, GetName());
	ActorUtil::SetXYFromMetrics(m_textAnswer, GetName());
	m_fKeyboardOffset = 0;
	m_fQuestionBaseY = m_textQuestion.GetCurrentState().fY;
	m_fAnswerBaseY = m_textAnswer.GetCurrentState().fY;
	RefreshAnswerText();
}

std::string ScreenTextEntry::GetAnswer() const
{
	return WideToUtf8(m_sAnswer);
}

void ScreenTextEntry::Update(float fDeltaTime)
{
	ScreenWithMenuElements::Update(fDeltaTime);
	const double fNow = s_CaretClock();
	if (fNow - m_fLastCaretToggle > CARET_BLINK_SECONDS)
	{
		m_fLastCaretToggle = fNow;
		m_bShowAnswerCaret = !m_bShowAnswerCaret;
		RefreshAnswerText();
	}
	UpdateSoftKeyboard();
	UpdateKeyboardOffset(fDeltaTime);
}

void ScreenTextEntry::UpdateKeyboardOffset(float fDeltaTime)
{
	float fTarget = 0;
	const float fCovered = m_bSoftKeyboardShown ? SoftKeyboard::GetCoveredFraction() : 0;
	if (fCovered > 0)
	{
		const float fHeight = ScreenDimensions::GetScreenHeight();
		const float fAnswerHalf = m_textAnswer.GetZoomedHeight() * 0.5f;
		const float fQuestionHalf = m_textQuestion.GetZoomedHeight() * 0.5f;
		// The answer's bottom 16 units above the keyboard; the question's top
		// 16 units below the screen's top.
		const float fAnswerLimit = (fHeight - fCovered * fHeight) - 16 - (m_fAnswerBaseY + fAnswerHalf);
		const float fQuestionLimit = 16 - (m_fQuestionBaseY - fQuestionHalf);
		if (fQuestionLimit < 0)
			fTarget = std::max(fQuestionLimit, std::min(fAnswerLimit, 0.0f));
	}
	if (fTarget == m_fKeyboardOffset)
		return;
	const float k = 12 * fDeltaTime;
	float fNew = k >= 1 ? fTarget : m_fKeyboardOffset + (fTarget - m_fKeyboardOffset) * k;
	if (std::abs(fTarget - fNew) < 0.5f)
		fNew = fTarget;
	m_fKeyboardOffset = fNew;
	m_textQuestion.DestTweenState().fY = m_fQuestionBaseY + fNew;
	m_textAnswer.DestTweenState().fY = m_fAnswerBaseY + fNew;
}

void ScreenTextEntry::RefreshAnswerText()
{
	std::string sDisplay = g_bPassword ? std::string(m_sAnswer.size(), '*') : WideToUtf8(m_sAnswer);
	// Bytes before formatting decide caret or blank, not characters.
	const size_t iDisplayBytes = sDisplay.size();
	if (g_pFormatAnswerForDisplay != nullptr)
		sDisplay = g_pFormatAnswerForDisplay(sDisplay);
	const bool bRoom = static_cast<int>(iDisplayBytes) < g_iMaxInputLength;
	sDisplay += ThemeString("ScreenTextEntry", m_bShowAnswerCaret && bRoom ? "AnswerCaret" : "AnswerBlank");
	GlyphAliases::ReplaceMarkers(sDisplay);
	m_textAnswer.SetText(sDisplay);
}

void ScreenTextEntry::AppendToAnswer(const std::string &s)
{
	const std::wstring sAppend = Utf8ToWide(s);
	if (static_cast<int>(m_sAnswer.size() + sAppend.size()) > g_iMaxInputLength ||
		(g_pValidateAppend != nullptr && !g_pValidateAppend(WideToUtf8(m_sAnswer), s)))
	{
		if (SCREENMAN != nullptr)
			SCREENMAN->PlayInvalidSound();
		return;
	}
	m_sAnswer += sAppend;
	m_sndType.Play(true);
	RefreshAnswerText();
}

void ScreenTextEntry::RemoveLastCharacter()
{
	if (m_sAnswer.empty())
	{
		if (SCREENMAN != nullptr)
			SCREENMAN->PlayInvalidSound();
		return;
	}
	m_sAnswer.pop_back();
	m_sndBackspace.Play(true);
	RefreshAnswerText();
}

bool ScreenTextEntry::Input(const MappedInput &input)
{
	if (IsTransitioning())
		return false;

	const DeviceInput &di = input.DeviceI;
	const bool bKeyboard = di.device == DEVICE_KEYBOARD;
	if (bKeyboard && (di.button == KEY_LCTRL || di.button == KEY_RCTRL))
	{
		bool &bHeld = di.button == KEY_LCTRL ? g_bLeftCtrlHeld : g_bRightCtrlHeld;
		if (input.type == IET_FIRST_PRESS)
			bHeld = true;
		else if (input.type == IET_RELEASE)
			bHeld = false;
		return Screen::Input(input);
	}
	if (bKeyboard && di.button == KEY_BACK)
	{
		if (input.type == IET_RELEASE)
			return Screen::Input(input);
		RemoveLastCharacter();
		Screen::Input(input);
		return true;
	}
	if (input.type != IET_FIRST_PRESS)
		return Screen::Input(input);

	const wchar_t c = INPUTMAN != nullptr ? INPUTMAN->ButtonToChar(di, true) : L'\0';
	if ((c == L'V' || c == L'v') && (g_bLeftCtrlHeld || g_bRightCtrlHeld))
		AppendToAnswer(HOOKS != nullptr ? HOOKS->GetClipboard() : std::string());
	else if (c < 32)
		return Screen::Input(input);
	else
		AppendToAnswer(WideToUtf8(std::wstring(1, c)));

	OnKeyboardText();
	Screen::Input(input);
	return true;
}

bool ScreenTextEntry::MenuStart(const MappedInput &input)
{
	if (input.type != IET_FIRST_PRESS)
		return false;
	// Typing must not end the entry: of the keyboard only Enter confirms.
	if (input.DeviceI.device == DEVICE_KEYBOARD && input.DeviceI.button != KEY_ENTER)
		return false;
	Finish(false);
	return true;
}

bool ScreenTextEntry::MenuBack(const MappedInput &input)
{
	if (input.type != IET_FIRST_PRESS)
		return false;
	Finish(true);
	return true;
}

void ScreenTextEntry::Finish(bool bCancelled)
{
	if (bCancelled)
	{
		if (g_pOnCancel != nullptr)
			g_pOnCancel();
		Cancel(SM_GoToNextScreen);
		LastCancelled = true;
		LastAnswer.clear();
		return;
	}

	const std::string sAnswer = WideToUtf8(m_sAnswer);
	std::string sError;
	if (g_pValidate != nullptr && !g_pValidate(sAnswer, sError))
	{
		ScreenPrompt::ShowPrompt(SM_None, sError, PromptType_OK);
		return;
	}
	if (g_pOnOK != nullptr)
	{
		std::string sShown = sAnswer;
		GlyphAliases::ReplaceMarkers(sShown);
		g_pOnOK(sShown);
	}
	StartTransitioningScreen(SM_GoToNextScreen);
	if (SCREENMAN != nullptr)
		SCREENMAN->PlayStartSound();
	LastCancelled = false;
	LastAnswer = sAnswer;
}

void ScreenTextEntry::UpdateSoftKeyboard()
{
	const bool bTop = SCREENMAN != nullptr && SCREENMAN->GetTopScreen() == this;
	if (!bTop)
	{
		if (m_bSoftKeyboardShown)
		{
			m_bSoftKeyboardShown = false;
			SoftKeyboard::SetShown(false);
		}
		return;
	}
	const bool bWantShown = !IsTransitioning();
	if (bWantShown != m_bSoftKeyboardShown)
	{
		m_bSoftKeyboardShown = bWantShown;
		SoftKeyboard::SetShown(bWantShown);
	}
	if (!m_bSoftKeyboardShown)
		return;
	for (const SoftKeyboard::Edit &edit : SoftKeyboard::TakeEdits())
	{
		if (edit.kind == SoftKeyboard::Text)
		{
			AppendToAnswer(edit.sText);
			OnKeyboardText();
		}
		else if (edit.kind == SoftKeyboard::Backspace)
			RemoveLastCharacter();
		else
		{
			// Enter arrives as ordinary input a frame later; the rest of the
			// batch is dropped.
			if (INPUTFILTER != nullptr)
			{
				DeviceInput di;
				di.device = DEVICE_KEYBOARD;
				di.button = KEY_ENTER;
				di.ts.Reset();
				di.level = 1;
				di.down = true;
				INPUTFILTER->ButtonPressed(di);
				di.level = 0;
				di.down = false;
				INPUTFILTER->ButtonPressed(di);
			}
			break;
		}
	}
}

void ScreenTextEntry::LoadFromLuaTable(lua_State *L, int iIndex)
{
	std::string sQuestion, sInitialAnswer;
	int iMaxInputLength = 0;
	bool bPassword = false;
	g_ValidateFunc.Clear();
	g_OnOKFunc.Clear();
	g_OnCancelFunc.Clear();
	g_ValidateAppendFunc.Clear();
	g_FormatAnswerForDisplayFunc.Clear();

	if (!lua_istable(L, iIndex))
		LOG->LogTrace("not a table");
	else
	{
		lua_getfield(L, iIndex, "SendOnPop");
		ScreenMessageFromName(lua_isstring(L, -1) ? lua_tostring(L, -1) : "SM_None");
		lua_pop(L, 1);

		lua_getfield(L, iIndex, "Question");
		if (lua_isstring(L, -1))
			sQuestion = lua_tostring(L, -1);
		else
			ReportScriptError("ScreenTextEntry \"Question\" entry is not a string.", "LUA_ERROR");
		lua_pop(L, 1);

		lua_getfield(L, iIndex, "InitialAnswer");
		if (lua_isstring(L, -1))
			sInitialAnswer = lua_tostring(L, -1);
		lua_pop(L, 1);

		lua_getfield(L, iIndex, "MaxInputLength");
		if (lua_isnumber(L, -1))
			iMaxInputLength = static_cast<int>(lua_tointeger(L, -1));
		lua_pop(L, 1);

		lua_getfield(L, iIndex, "Password");
		bPassword = lua_toboolean(L, -1) != 0;
		lua_pop(L, 1);

		struct FunctionKey
		{
			const char *szKey;
			LuaReference *pRef;
		} keys[] = {
			{"Validate", &g_ValidateFunc},
			{"OnOK", &g_OnOKFunc},
			{"OnCancel", &g_OnCancelFunc},
			{"ValidateAppend", &g_ValidateAppendFunc},
			{"FormatAnswerForDisplay", &g_FormatAnswerForDisplayFunc},
		};
		for (const FunctionKey &key : keys)
		{
			lua_getfield(L, iIndex, key.szKey);
			if (lua_isfunction(L, -1))
				key.pRef->TakeFromStack(L);
			else
			{
				if (!lua_isnil(L, -1))
					ReportScriptErrorFmt("ScreenTextEntry \"%s\" is not a function.", key.szKey);
				lua_pop(L, 1);
			}
		}
	}

	SetTextEntrySettings(sQuestion, sInitialAnswer, iMaxInputLength, ValidateFromLua, OnOKFromLua,
		OnCancelFromLua, bPassword, ValidateAppendFromLua, FormatAnswerForDisplayFromLua);
	BeginScreen();
}

void ScreenTextEntry::PushSelf(lua_State *L)
{
	PushSelfAs(L, "ScreenTextEntry");
}

class LunaScreenTextEntry : public Luna<ScreenTextEntry>
{
public:
	static int Load(ScreenTextEntry *p, lua_State *L)
	{
		p->LoadFromLuaTable(L, 1);
		return 0;
	}

	LunaScreenTextEntry() : Luna<ScreenTextEntry>("ScreenTextEntry", "ScreenWithMenuElements")
	{
		ADD_METHOD(Load);
	}
};
LUA_REGISTER_CLASS(ScreenTextEntry)
