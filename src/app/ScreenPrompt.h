#pragma once
// The modal question: a screen pushed on top of the current one that shows a
// question with OK, Yes/No or Yes/No/Cancel answers and reports the chosen
// answer through a callback, its pop message and s_LastAnswer.

#include <string>

#include "AutoActor.h"
#include "BitmapText.h"
#include "RageSound.h"
#include "ScreenWithMenuElements.h"

enum PromptType
{
	PromptType_OK,
	PromptType_YesNo,
	PromptType_YesNoCancel
};

enum PromptAnswer : int
{
	PromptAnswer_Yes,
	PromptAnswer_No,
	PromptAnswer_Cancel,
	NUM_PromptAnswer
};
const std::string &PromptAnswerToString(PromptAnswer pa);

using PromptCallback = void (*)(void *pData);

class ScreenPrompt : public ScreenWithMenuElements
{
public:
	// Stores the settings and pushes a prompt; the screen below receives
	// smSendOnPop when the prompt leaves. Does not wait for the answer.
	static void ShowPrompt(const ScreenMessage &smSendOnPop, const std::string &sText,
		PromptType type = PromptType_OK, PromptAnswer defaultAnswer = PromptAnswer_No,
		PromptCallback pOnYes = nullptr, PromptCallback pOnNo = nullptr, void *pCallbackData = nullptr,
		const std::string &sYesText = "", const std::string &sNoText = "");
	// The same settings without pushing a screen, for derived prompt screens.
	static void SetPromptSettings(const std::string &sText, PromptType type, PromptAnswer defaultAnswer,
		PromptCallback pOnYes = nullptr, PromptCallback pOnNo = nullptr, void *pCallbackData = nullptr,
		const std::string &sYesText = "", const std::string &sNoText = "");

	// The outcome of the last prompt that ended.
	static PromptAnswer s_LastAnswer;

	void Init() override;
	void BeginScreen() override;
	bool Input(const MappedInput &input) override;
	// A tap chooses the answer it lands on (with a margin) and ends the prompt.
	bool HandleTouchGesture(const TouchGesture &gesture) override;
	bool MenuLeft(const MappedInput &input) override;
	bool MenuRight(const MappedInput &input) override;
	bool MenuStart(const MappedInput &input) override;
	bool MenuBack(const MappedInput &input) override;
	void PlayOffCommand() override;

	PromptAnswer GetCurrentAnswer() const { return m_Answer; }
	const BitmapText &GetQuestion() const { return m_textQuestion; }
	const BitmapText &GetAnswerText(int i) const { return m_textAnswer[i]; }
	BitmapText &GetAnswerText(int i) { return m_textAnswer[i]; }
	const Actor *GetCursor() const { return m_sprCursor; }

protected:
	virtual void End(bool bCancelled);

private:
	bool MoveAnswer(int iDir);
	// Switches the current answer's effect off and makes pa current.
	void ChooseAnswer(PromptAnswer pa);
	void PositionCursor();

	BitmapText m_textQuestion;
	AutoActor m_sprCursor;
	BitmapText m_textAnswer[NUM_PromptAnswer];
	PromptAnswer m_Answer = PromptAnswer_Yes;
	RageSound m_sndChange;
};
