#pragma once
// The Linux platform hooks: signals and the crash handler at start-up, the
// platform's name and details for the log, the system clock, folder choosing
// through zenity or kdialog, and the system language.

#include "ArchHooks.h"

#include <string>

template <class T> class Preference;

class ArchHooks_Unix : public ArchHooks
{
public:
	~ArchHooks_Unix() override = default;

	// Signal callbacks, crash-handler start-up (a crash-report child becomes one
	// here and never returns), terminate hook.
	void Init() override;
	std::string GetArchName() const override { return "Unix"; }
	// "OS:", the crash components, the C library and libavcodec versions.
	void LogPlatformInfo() override;
	// Runs "date MMDDhhmmYYYY.ss" then "hwclock --systohc"; failures only log trace lines.
	void SetSystemTime(struct tm time) override;
	float GetScreenAspectRatio() const override { return 4.0f / 3.0f; }
	std::string GetClipboard() override;
	bool CanChooseFolder() override;
	std::string ChooseFolder(const std::string &title, const std::string &startFolder) override;
};

// The name half of the X11 window's class hint (the class half is "Korrindale").
extern Preference<std::string> XWMName;

// "zenity", "kdialog" or "": the folder chooser found on first use, kept for the run.
const std::string &FolderChooserTool();
// The C library's version text, "(unknown)" when it cannot be asked.
std::string GetRuntimeLibraryVersion();
// The language code GetSystemLanguage derives from a LANG value.
std::string LanguageFromLocale(const std::string &lang);
