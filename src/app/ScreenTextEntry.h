#pragma once
// Text entry stacked on top of the base screen. Least form: the registered
// classes and the Lua method "Load".

#include "ScreenWithMenuElements.h"

class ScreenTextEntry : public ScreenWithMenuElements
{
public:
	void PushSelf(lua_State *L) override;
	void SetQuestion(const std::string &s) { m_sQuestion = s; }
	void SetAnswer(const std::string &s) { m_sAnswer = s; }
	const std::string &GetQuestion() const { return m_sQuestion; }
	const std::string &GetAnswer() const { return m_sAnswer; }

private:
	std::string m_sQuestion;
	std::string m_sAnswer;
};

class ScreenTextEntryVisual : public ScreenTextEntry
{
};
