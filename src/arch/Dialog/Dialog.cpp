#include "Dialog.h"

#include <cstdlib>
#include <vector>

#include "DialogDriver.h"
#include "DialogDriver_Null.h"
#include "Preference.h"
#include "PrefsManager.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageThreads.h"
#include "RageUtil.h"

namespace
{
	Preference<std::string> g_sIgnoredDialogs("IgnoredDialogs", "");

	DialogDriver *g_pImpl = nullptr;
	bool g_bWindowed = true;
	bool g_bCountOnly = false;
	int g_iCountedDialogs = 0;

	// Stands for the absent user: its answers are the default answers.
	DialogDriver_Null g_NullDriver;

	// Read once: a test input script drives the game for the whole run.
	bool InputScriptRunning()
	{
		static const bool bPresent = getenv("QV_INPUT_SCRIPT") != nullptr;
		return bPresent;
	}

	void MakeSureOfDriver()
	{
		if (g_pImpl == nullptr)
			g_pImpl = DialogDriver::Create();
		ASSERT(g_pImpl != nullptr);
	}

	void LogDialog(const std::string &sMessage, const std::string &sID)
	{
		if (LOG != nullptr)
			LOG->LogTrace("Dialog: \"%s\" [%s]", sMessage.c_str(), sID.c_str());
	}

	// The front end of messages and questions: counts, honours ignored IDs,
	// stays silent full screen and under an input script, else asks the driver.
	template <class Ask>
	DialogAnswer RunQuestion(const std::string &sMessage, const std::string &sID, Ask ask)
	{
		MakeSureOfDriver();
		LogDialog(sMessage, sID);

		if (g_bCountOnly)
		{
			++g_iCountedDialogs;
			return ask(g_NullDriver);
		}
		if (!sID.empty() && Dialog::IsMessageIgnored(sID))
			return ask(g_NullDriver);

		RageThread::SetDialogShowing(true);
		DialogAnswer answer;
		if (!g_bWindowed || InputScriptRunning())
			answer = ask(g_NullDriver);
		else
			answer = ask(*g_pImpl);
		RageThread::SetDialogShowing(false);
		return answer;
	}
}

void Dialog::Init()
{
	if (g_pImpl == nullptr)
		MakeSureOfDriver();
}

void Dialog::Shutdown()
{
	delete g_pImpl;
	g_pImpl = nullptr;
}

void Dialog::SetWindowedMode(bool bWindowed)
{
	g_bWindowed = bWindowed;
}

void Dialog::SetCountOnly(bool bCountOnly)
{
	g_bCountOnly = bCountOnly;
}

int Dialog::GetCountedDialogs()
{
	return g_iCountedDialogs;
}

void Dialog::ShowError(const std::string &sMessage, const std::string &sID)
{
	MakeSureOfDriver();
	LogDialog(sMessage, sID);

	if (!sID.empty() && IsMessageIgnored(sID))
		return;
	if (InputScriptRunning())
		return;

	RageThread::SetDialogShowing(true);
	g_pImpl->ShowError(sMessage, sID);
	RageThread::SetDialogShowing(false);
}

void Dialog::ShowMessage(const std::string &sMessage, const std::string &sID)
{
	RunQuestion(sMessage, sID, [&](DialogDriver &driver) {
		driver.ShowMessage(sMessage, sID);
		return DialogAnswer_OK;
	});
}

DialogAnswer Dialog::AskOKCancel(const std::string &sMessage, const std::string &sID)
{
	return RunQuestion(sMessage, sID, [&](DialogDriver &driver) { return driver.AskOKCancel(sMessage, sID); });
}

DialogAnswer Dialog::AskAbortRetryIgnore(const std::string &sMessage, const std::string &sID)
{
	return RunQuestion(sMessage, sID, [&](DialogDriver &driver) { return driver.AskAbortRetryIgnore(sMessage, sID); });
}

DialogAnswer Dialog::AskAbortRetry(const std::string &sMessage, const std::string &sID)
{
	return RunQuestion(sMessage, sID, [&](DialogDriver &driver) { return driver.AskAbortRetry(sMessage, sID); });
}

DialogAnswer Dialog::AskYesNo(const std::string &sMessage, const std::string &sID)
{
	return RunQuestion(sMessage, sID, [&](DialogDriver &driver) { return driver.AskYesNo(sMessage, sID); });
}

bool Dialog::IsMessageIgnored(const std::string &sID)
{
	std::vector<std::string> asIgnored;
	SplitString(g_sIgnoredDialogs.Get(), ",", asIgnored, true);
	for (const std::string &sIgnored : asIgnored)
		if (CompareNoCase(sIgnored, sID) == 0)
			return true;
	return false;
}

void Dialog::AddIgnoredMessage(const std::string &sID)
{
	if (PREFSMAN == nullptr)
	{
		if (!sID.empty() && LOG != nullptr)
			LOG->LogWarning("Dialog: message \"%s\" set ID too early for ignorable messages", sID.c_str());
		return;
	}
	if (sID.empty() || IsMessageIgnored(sID))
		return;

	std::vector<std::string> asIgnored;
	SplitString(g_sIgnoredDialogs.Get(), ",", asIgnored, true);
	asIgnored.push_back(sID);
	g_sIgnoredDialogs.Set(JoinStrings(",", asIgnored));
	PREFSMAN->SavePreferences();
}
