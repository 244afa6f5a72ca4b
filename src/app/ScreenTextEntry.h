#pragma once
// The modal text entry: a question, an answer being typed with a blinking
// caret, typing from the keyboard, the clipboard and the touch soft keyboard,
// validation and answer callbacks. ScreenTextEntryVisual adds a keyboard
// drawn on screen and driven by the menu buttons.

#include <functional>
#include <string>

#include "AutoActor.h"
#include "BitmapText.h"
#include "RageSound.h"
#include "RageTimer.h"
#include "ScreenWithMenuElements.h"

class ScreenTextEntry : public ScreenWithMenuElements
{
public:
	using ValidateFn = bool (*)(const std::string &sAnswer, std::string &sErrorOut);
	using OnOKFn = void (*)(const std::string &sAnswer);
	using OnCancelFn = void (*)();
	using ValidateAppendFn = bool (*)(const std::string &sAnswerBeforeChar, const std::string &sAppend);
	using FormatAnswerForDisplayFn = std::string (*)(const std::string &sDisplay);

	// Stores the settings and pushes "ScreenTextEntry"; the screen below
	// receives smSendOnPop when the entry leaves.
	static void ShowTextEntry(const ScreenMessage &smSendOnPop, const std::string &sQuestion,
		const std::string &sInitialAnswer, int iMaxInputLength, ValidateFn pValidate = nullptr,
		OnOKFn pOnOK = nullptr, OnCancelFn pOnCancel = nullptr, bool bPassword = false,
		ValidateAppendFn pValidateAppend = nullptr, FormatAnswerForDisplayFn pFormatAnswerForDisplay = nullptr);
	// The settings alone, as ShowTextEntry stores them.
	static void SetTextEntrySettings(const std::string &sQuestion, const std::string &sInitialAnswer,
		int iMaxInputLength, ValidateFn pValidate = nullptr, OnOKFn pOnOK = nullptr, OnCancelFn pOnCancel = nullptr,
		bool bPassword = false, ValidateAppendFn pValidateAppend = nullptr,
		FormatAnswerForDisplayFn pFormatAnswerForDisplay = nullptr);

	// Ready-made Validate callbacks for numeric fields.
	static bool ValidateInteger(const std::string &sAnswer, std::string &sErrorOut);
	static bool ValidateFloat(const std::string &sAnswer, std::string &sErrorOut);

	// The last confirmed answer ("" after a cancel) and whether it was cancelled.
	static std::string LastAnswer;
	static bool LastCancelled;

	// The clock of the caret's blinking (seconds); tests replace it.
	static std::function<double()> s_CaretClock;

	~ScreenTextEntry() override;
	void Init() override;
	void BeginScreen() override;
	void Update(float fDeltaTime) override;
	bool Input(const MappedInput &input) override;
	bool MenuStart(const MappedInput &input) override;
	bool MenuBack(const MappedInput &input) override;
	void PushSelf(lua_State *L) override;

	// After text typed on the physical or the soft keyboard was handled.
	virtual void OnKeyboardText() {}
	virtual void Finish(bool bCancelled);

	// Reads a Lua settings table at the index and begins the screen again.
	void LoadFromLuaTable(lua_State *L, int iIndex);

	std::string GetAnswer() const;
	const BitmapText &GetQuestionText() const { return m_textQuestion; }
	const BitmapText &GetAnswerText() const { return m_textAnswer; }
	BitmapText &GetQuestionText() { return m_textQuestion; }
	BitmapText &GetAnswerText() { return m_textAnswer; }
	// How far the question and the answer are moved up, out of the soft keyboard's way.
	float GetKeyboardOffset() const { return m_fKeyboardOffset; }

protected:
	void AppendToAnswer(const std::string &s);
	void RemoveLastCharacter();
	void RefreshAnswerText();

private:
	void UpdateSoftKeyboard();
	// Moves the texts toward the place that keeps the answer above the soft keyboard.
	void UpdateKeyboardOffset(float fDeltaTime);

	std::wstring m_sAnswer;
	bool m_bShowAnswerCaret = false;
	BitmapText m_textQuestion;
	BitmapText m_textAnswer;
	RageSound m_sndType;
	RageSound m_sndBackspace;
	double m_fLastCaretToggle = 0;
	bool m_bSoftKeyboardShown = false;
	float m_fKeyboardOffset = 0;
	float m_fQuestionBaseY = 0;
	float m_fAnswerBaseY = 0;
};

class ScreenTextEntryVisual : public ScreenTextEntry
{
public:
	~ScreenTextEntryVisual() override;
	void Init() override;
	void BeginScreen() override;
	bool MenuUp(const MappedInput &input) override;
	bool MenuDown(const MappedInput &input) override;
	bool MenuLeft(const MappedInput &input) override;
	bool MenuRight(const MappedInput &input) override;
	bool MenuStart(const MappedInput &input) override;
	void OnKeyboardText() override;

	static constexpr int NUM_KEYBOARD_ROWS = 8;
	static constexpr int KEYS_PER_ROW = 13;
	// The label of the key at a place of the grid ("" for no key).
	static const char *KeyLabel(int iRow, int iCol);
	int GetFocusRow() const { return m_iFocusY; }
	int GetFocusColumn() const { return m_iFocusX; }
	void SetFocus(int iRow, int iCol) { m_iFocusY = iRow; m_iFocusX = iCol; }

private:
	void MoveX(int iDir);
	void MoveY(int iDir);
	void PositionCursor();

	int m_iFocusX = 0;
	int m_iFocusY = 0;
	AutoActor m_sprCursor;
	BitmapText *m_ptextKeys[NUM_KEYBOARD_ROWS][KEYS_PER_ROW] = {};
	RageSound m_sndChange;
	float ROW_START_X = 0;
	float ROW_START_Y = 0;
	float ROW_END_X = 0;
	float ROW_END_Y = 0;
};
