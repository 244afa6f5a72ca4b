#pragma once
// Errors, messages and questions for the user. Every dialog is logged; a
// question that is not shown (full screen, input script, count-only mode, an
// ignored ID) gets its default answer, so callers never wait without a user.

#include <string>

enum DialogAnswer
{
	DialogAnswer_OK,
	DialogAnswer_Cancel,
	DialogAnswer_Abort,
	DialogAnswer_Retry,
	DialogAnswer_Ignore,
	DialogAnswer_Yes,
	DialogAnswer_No,
};

namespace Dialog
{
	// Chooses the driver unless one exists; every dialog does the same first.
	void Init();
	// Deletes the driver; a later dialog chooses a new one.
	void Shutdown();

	// Whether the game's window is an ordinary window rather than full screen.
	void SetWindowedMode(bool bWindowed);

	// In count-only mode messages and questions are counted instead of shown.
	void SetCountOnly(bool bCountOnly);
	int GetCountedDialogs();

	// An empty ID means the dialog can never be silenced.
	void ShowError(const std::string &sMessage, const std::string &sID = "");
	void ShowMessage(const std::string &sMessage, const std::string &sID = "");
	DialogAnswer AskOKCancel(const std::string &sMessage, const std::string &sID = ""); // default OK
	DialogAnswer AskAbortRetryIgnore(const std::string &sMessage, const std::string &sID = ""); // default Ignore
	DialogAnswer AskAbortRetry(const std::string &sMessage, const std::string &sID = ""); // default Abort
	DialogAnswer AskYesNo(const std::string &sMessage, const std::string &sID = ""); // default No

	// Adds the ID to "IgnoredDialogs" for good and saves the preferences.
	void AddIgnoredMessage(const std::string &sID);
	// Whether the ID is in "IgnoredDialogs" (ASCII case ignored).
	bool IsMessageIgnored(const std::string &sID);
}
