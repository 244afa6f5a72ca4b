#include "ScreenPrompt.h"

#include <algorithm>

#include "ActorUtil.h"
#include "MessageManager.h"
#include "RageException.h"
#include "RageUtil.h"
#include "ScreenDimensions.h"
#include "ScreenManager.h"
#include "ThemeManager.h"
#include "TouchGesture.h"

REGISTER_SCREEN_CLASS(ScreenPrompt);

PromptAnswer ScreenPrompt::s_LastAnswer = PromptAnswer_Yes;

namespace
{
	const std::string PromptAnswerNames[] = {"Yes", "No", "Cancel"};

	// The settings the next prompt screen reads when it begins.
	std::string g_sText;
	PromptType g_PromptType = PromptType_OK;
	PromptAnswer g_DefaultAnswer = PromptAnswer_No;
	PromptCallback g_pOnYes = nullptr;
	PromptCallback g_pOnNo = nullptr;
	void *g_pCallbackData = nullptr;
	std::string g_sYesText;
	std::string g_sNoText;

	std::string ThemeString(const std::string &sGroup, const std::string &sName)
	{
		return THEME != nullptr && THEME->HasString(sGroup, sName) ? THEME->GetString(sGroup, sName) : sName;
	}
	std::string ElementPath(ThemeElementCategory category, const std::string &sGroup, const std::string &sName)
	{
		return THEME != nullptr ? THEME->GetElementPath(category, sGroup, sName) : std::string();
	}
}

const std::string &PromptAnswerToString(PromptAnswer pa)
{
	static const std::string sEmpty;
	return pa >= 0 && pa < NUM_PromptAnswer ? PromptAnswerNames[pa] : sEmpty;
}

void ScreenPrompt::SetPromptSettings(const std::string &sText, PromptType type, PromptAnswer defaultAnswer,
	PromptCallback pOnYes, PromptCallback pOnNo, void *pCallbackData, const std::string &sYesText,
	const std::string &sNoText)
{
	g_sText = sText;
	g_PromptType = type;
	g_DefaultAnswer = defaultAnswer;
	g_pOnYes = pOnYes;
	g_pOnNo = pOnNo;
	g_pCallbackData = pCallbackData;
	g_sYesText = sYesText;
	g_sNoText = sNoText;
}

void ScreenPrompt::ShowPrompt(const ScreenMessage &smSendOnPop, const std::string &sText, PromptType type,
	PromptAnswer defaultAnswer, PromptCallback pOnYes, PromptCallback pOnNo, void *pCallbackData,
	const std::string &sYesText, const std::string &sNoText)
{
	SetPromptSettings(sText, type, defaultAnswer, pOnYes, pOnNo, pCallbackData, sYesText, sNoText);
	SCREENMAN->AddNewScreenToTop("ScreenPrompt", smSendOnPop);
}

void ScreenPrompt::Init()
{
	ScreenWithMenuElements::Init();
	const std::string &sGroup = GetName();

	m_textQuestion.LoadFromFont(ElementPath(EC_FONTS, sGroup, "question"));
	m_textQuestion.SetName("Question");
	ActorUtil::LoadCommandsFromMetrics(m_textQuestion, sGroup);
	AddChild(&m_textQuestion);

	m_sprCursor.Load(ElementPath(EC_GRAPHICS, sGroup, "cursor"));
	m_sprCursor->SetName("Cursor");
	ActorUtil::LoadCommandsFromMetrics(*m_sprCursor, sGroup);
	AddChild(m_sprCursor);

	for (BitmapText &answer : m_textAnswer)
	{
		answer.LoadFromFont(ElementPath(EC_FONTS, sGroup, "answer"));
		AddChild(&answer);
	}

	m_sndChange.Load(ElementPath(EC_SOUNDS, sGroup, "change"), true);
}

void ScreenPrompt::BeginScreen()
{
	ScreenWithMenuElements::BeginScreen();

	m_Answer = static_cast<PromptAnswer>(std::clamp(static_cast<int>(g_DefaultAnswer), 0, static_cast<int>(g_PromptType)));

	m_textQuestion.SetText(g_sText);
	ActorUtil::SetXYFromMetrics(m_textQuestion, GetName());
	m_textQuestion.HandleMessage(Message("On"));
	m_sprCursor->HandleMessage(Message("On"));

	const std::string &sGroup = GetName();
	const int iNumAnswers = g_PromptType + 1;
	for (int i = 0; i < NUM_PromptAnswer; ++i)
	{
		BitmapText &answer = m_textAnswer[i];
		if (i >= iNumAnswers)
		{
			answer.SetText("");
			continue;
		}
		answer.SetName(FormatString("Answer%dOf%d", i + 1, iNumAnswers));
		ActorUtil::LoadCommandsFromMetrics(answer, sGroup);
		std::string sLabel = g_PromptType == PromptType_OK
			? ThemeString(sGroup, "OK")
			: ThemeString(sGroup, PromptAnswerToString(static_cast<PromptAnswer>(i)));
		if (g_PromptType != PromptType_OK)
		{
			if (i == PromptAnswer_Yes && !g_sYesText.empty())
				sLabel = g_sYesText;
			if (i == PromptAnswer_No && !g_sNoText.empty())
				sLabel = g_sNoText;
		}
		answer.SetText(sLabel);
		answer.HandleMessage(Message("On"));
		ActorUtil::SetXYFromMetrics(answer, sGroup);
	}
	PositionCursor();
}

void ScreenPrompt::PositionCursor()
{
	ASSERT(m_Answer >= 0 && m_Answer < NUM_PromptAnswer);
	const TweenState &answer = m_textAnswer[m_Answer].GetCurrentState();
	TweenState &cursor = m_sprCursor->DestTweenState();
	cursor.fX = answer.fX;
	cursor.fY = answer.fY;
}

bool ScreenPrompt::Input(const MappedInput &input)
{
	if (IsTransitioning() || input.type == IET_RELEASE)
		return false;
	if (input.DeviceI.device == DEVICE_KEYBOARD && input.DeviceI.button == KEY_LEFT)
		return MenuLeft(input);
	if (input.DeviceI.device == DEVICE_KEYBOARD && input.DeviceI.button == KEY_RIGHT)
		return MenuRight(input);
	return ScreenWithMenuElements::Input(input);
}

bool ScreenPrompt::MoveAnswer(int iDir)
{
	int iLast = 0;
	switch (g_PromptType)
	{
	case PromptType_OK: return false;
	case PromptType_YesNo: iLast = 1; break;
	case PromptType_YesNoCancel: iLast = 2; break;
	default: FAIL_M(FormatString("Invalid PromptType: %i", static_cast<int>(g_PromptType)));
	}
	const int iNew = m_Answer + iDir;
	if (iNew < 0 || iNew > iLast)
		return false;
	ChooseAnswer(static_cast<PromptAnswer>(iNew));
	m_sndChange.Play(true);
	return true;
}

void ScreenPrompt::ChooseAnswer(PromptAnswer pa)
{
	m_textAnswer[m_Answer].StopEffect();
	m_Answer = pa;
	PositionCursor();
}

bool ScreenPrompt::HandleTouchGesture(const TouchGesture &gesture)
{
	if (gesture.kind != TouchGestureKind_Tap)
		return false;
	if (IsTransitioning())
		return true;
	if (g_PromptType == PromptType_OK)
	{
		End(false);
		return true;
	}
	const float fMargin =
		std::min(ScreenDimensions::GetScreenWidth(), ScreenDimensions::GetScreenHeight()) * 24.0f / 480.0f;
	for (int i = 0; i <= g_PromptType && i < NUM_PromptAnswer; ++i)
	{
		float fLeft, fTop, fRight, fBottom;
		if (!m_textAnswer[i].GetScreenRect(fLeft, fTop, fRight, fBottom))
			continue;
		if (gesture.fX < fLeft - fMargin || gesture.fX > fRight + fMargin || gesture.fY < fTop - fMargin ||
			gesture.fY > fBottom + fMargin)
			continue;
		if (i != m_Answer)
			ChooseAnswer(static_cast<PromptAnswer>(i));
		End(false);
		return true;
	}
	return true;
}

bool ScreenPrompt::MenuLeft(const MappedInput &)
{
	return MoveAnswer(-1);
}

bool ScreenPrompt::MenuRight(const MappedInput &)
{
	return MoveAnswer(+1);
}

bool ScreenPrompt::MenuStart(const MappedInput &)
{
	if (IsTransitioningOut())
		return false;
	End(false);
	return true;
}

bool ScreenPrompt::MenuBack(const MappedInput &)
{
	if (g_PromptType != PromptType_YesNoCancel || IsTransitioningOut())
		return false;
	End(true);
	return true;
}

void ScreenPrompt::End(bool bCancelled)
{
	// A cancelled prompt (Back) chose nothing: the answer under the cursor
	// neither sets the pop message nor runs a callback.
	if (!bCancelled)
	{
		if (m_Answer == PromptAnswer_Yes)
			SetPopMessage(SM_Success);
		else if (m_Answer == PromptAnswer_No)
			SetPopMessage(SM_Failure);
	}

	if (bCancelled)
		Cancel(SM_GoToNextScreen);
	else
	{
		if (SCREENMAN != nullptr)
			SCREENMAN->PlayStartSound();
		StartTransitioningScreen(SM_GoToNextScreen);
	}

	if (!bCancelled)
	{
		if (m_Answer == PromptAnswer_Yes && g_pOnYes != nullptr)
			g_pOnYes(g_pCallbackData);
		else if (m_Answer == PromptAnswer_No && g_pOnNo != nullptr)
			g_pOnNo(g_pCallbackData);
	}

	s_LastAnswer = bCancelled ? PromptAnswer_Cancel : m_Answer;
}

void ScreenPrompt::PlayOffCommand()
{
	m_textQuestion.HandleMessage(Message("Off"));
	m_sprCursor->HandleMessage(Message("Off"));
	for (int i = 0; i <= g_PromptType && i < NUM_PromptAnswer; ++i)
		m_textAnswer[i].HandleMessage(Message("Off"));
	ScreenWithMenuElements::PlayOffCommand();
}
