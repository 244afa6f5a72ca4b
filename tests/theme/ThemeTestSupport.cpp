#include "ThemeTestFixture.h"

#include "DialogDriver.h"

namespace
{
	int g_iDialogCount = 0;

	// Answers from the script, else as the null driver does.
	class ScriptedDialogDriver : public DialogDriver
	{
	public:
		void ShowError(std::string, std::string) override {}
		void ShowMessage(std::string, std::string) override {}
		DialogAnswer AskOKCancel(std::string, std::string) override { return DialogAnswer_OK; }
		DialogAnswer AskAbortRetryIgnore(std::string, std::string) override { return Next(DialogAnswer_Ignore); }
		DialogAnswer AskAbortRetry(std::string, std::string) override { return Next(DialogAnswer_Abort); }
		DialogAnswer AskYesNo(std::string, std::string) override { return DialogAnswer_No; }
		std::string Init() override { return std::string(); }

	private:
		static DialogAnswer Next(DialogAnswer fallback)
		{
			++g_iDialogCount;
			auto &answers = ScriptedDialogAnswers();
			if (answers.empty())
				return fallback;
			const DialogAnswer answer = answers.front();
			answers.pop_front();
			return answer;
		}
	};

	DialogDriverRegistration g_RegisterScripted("macosx",
		[] { return static_cast<DialogDriver *>(new ScriptedDialogDriver); });
}

std::deque<DialogAnswer> &ScriptedDialogAnswers()
{
	static std::deque<DialogAnswer> answers;
	return answers;
}

int ScriptedDialogCount()
{
	return g_iDialogCount;
}
