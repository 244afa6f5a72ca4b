#pragma once
// Back ends that show dialogs, chosen from a driver list at first use.

#include <string>

#include "Dialog.h"

class DialogDriver
{
public:
	virtual ~DialogDriver() = default;

	virtual void ShowError(std::string sMessage, std::string sID) = 0;
	virtual void ShowMessage(std::string sMessage, std::string sID) = 0;
	virtual DialogAnswer AskOKCancel(std::string sMessage, std::string sID) = 0;
	virtual DialogAnswer AskAbortRetryIgnore(std::string sMessage, std::string sID) = 0;
	virtual DialogAnswer AskAbortRetry(std::string sMessage, std::string sID) = 0;
	virtual DialogAnswer AskYesNo(std::string sMessage, std::string sID) = 0;
	// Empty when the driver is ready, otherwise why it cannot work.
	virtual std::string Init() = 0;

	// The first driver of the list that is registered and starts; null when
	// none does. "QV_NO_DIALOGS" in the environment restricts the list to "null".
	static DialogDriver *Create();
};

// Makes a new dialog driver that the caller owns.
using DialogDriverFactory = DialogDriver *(*)();

// Adds a factory to the dialog-driver registry; names compare without regard
// to case and a name registered twice is a fatal error.
struct DialogDriverRegistration
{
	DialogDriverRegistration(const std::string &sName, DialogDriverFactory pfn);
};
