#pragma once
// The dialog driver for a program without dialogs: errors go to standard
// output, messages are dropped and questions get the default answers.

#include "DialogDriver.h"

class DialogDriver_Null : public DialogDriver
{
public:
	void ShowError(std::string sMessage, std::string sID) override;
	void ShowMessage(std::string sMessage, std::string sID) override {}
	DialogAnswer AskOKCancel(std::string sMessage, std::string sID) override { return DialogAnswer_OK; }
	DialogAnswer AskAbortRetryIgnore(std::string sMessage, std::string sID) override { return DialogAnswer_Ignore; }
	DialogAnswer AskAbortRetry(std::string sMessage, std::string sID) override { return DialogAnswer_Abort; }
	DialogAnswer AskYesNo(std::string sMessage, std::string sID) override { return DialogAnswer_No; }
	std::string Init() override { return std::string(); }
};
