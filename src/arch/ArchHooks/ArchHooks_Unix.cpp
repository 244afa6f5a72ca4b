#include "ArchHooks_Unix.h"

#include "AssertionHandler.h"
#include "CommandRunner.h"
#include "CrashHandler.h"
#include "CrashHandlerChild.h"
#include "EmergencyShutdown.h"
#include "Preference.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "SignalCallbacks.h"
#include "SystemInfo.h"

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

Preference<std::string> XWMName("XWMName", "Korrindale");

ArchHooks *ArchHooks::Create()
{
	return new ArchHooks_Unix;
}

namespace
{
	bool IsQuitSignal(int signal)
	{
		return signal == SIGHUP || signal == SIGINT || signal == SIGTERM;
	}

	bool OnQuitSignal(int signal, siginfo_t *, const ucontext_t *)
	{
		if (!IsQuitSignal(signal))
			return false;
		QuitRequested.store(true);
		return true;
	}

	bool OnCrashSignal(int signal, siginfo_t *info, const ucontext_t *context)
	{
		if (IsQuitSignal(signal))
			return true;
		CrashOnSignal(signal, info, context);
		return false;
	}

	bool OnFatalSignal(int signal, siginfo_t *, const ucontext_t *)
	{
		if (IsQuitSignal(signal))
			return false;
		RunEmergencyFuncs();
		kill(getpid(), SIGKILL);
		return false;
	}

	void RunLogged(const std::string &command)
	{
		if (LOG != nullptr)
			LOG->LogTrace("executing '%s'", command.c_str());
		if (!CommandSucceeded(CommandRunner::Get().Run(command)) && LOG != nullptr)
			LOG->LogTrace("'%s' failed", command.c_str());
	}

	std::string FindFolderChooser()
	{
		if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
			return std::string();
		for (const char *tool : {"zenity", "kdialog"})
		{
			const std::string command = std::string("command -v ") + tool + " > /dev/null 2>&1";
			if (CommandRunner::Get().Run(command) == 0)
				return tool;
		}
		return std::string();
	}
}

void ArchHooks_Unix::Init()
{
	SignalCallbacks::Add(OnQuitSignal);

	int argc = 0;
	char **argv = nullptr;
	GetCommandLineArguments(argc, argv);
	CrashHandlerHandleArgs(argc, argv);

	PrepareCrashHandler();
	SignalCallbacks::Add(OnCrashSignal);
	SignalCallbacks::Add(OnFatalSignal);
	InstallTerminateHook();
}

std::string GetRuntimeLibraryVersion()
{
	char buffer[1024] = "(error)";
	if (confstr(_CS_GNU_LIBC_VERSION, buffer, sizeof(buffer)) == size_t(-1))
		return "(unknown)";
	return buffer;
}

void ArchHooks_Unix::LogPlatformInfo()
{
	if (LOG == nullptr)
		return;
	std::string system;
	int version = 0;
	QueryKernel(system, version);
	LOG->LogInfo("OS: %s ver %06i", system.c_str(), version);
	LOG->LogInfo("Crash backtrace component: %s", "generic unix backtrace");
	LOG->LogInfo("Crash lookup component: %s", "dladdr");
	LOG->LogInfo("Runtime library: %s", GetRuntimeLibraryVersion().c_str());
	const unsigned codecVersion = avcodec_version();
	LOG->LogInfo("libavcodec: %#x (%u)", codecVersion, codecVersion);
}

void ArchHooks_Unix::SetSystemTime(struct tm time)
{
	RunLogged(FormatString("date %02d%02d%02d%02d%04d.%02d", time.tm_mon + 1, time.tm_mday, time.tm_hour,
		time.tm_min, time.tm_year + 1900, time.tm_sec));
	RunLogged("hwclock --systohc");
}

std::string ArchHooks_Unix::GetClipboard()
{
	if (LOG != nullptr)
		LOG->LogWarning("ArchHooks_Unix: GetClipboard(): Compiled without any supported clipboard source!");
	return std::string();
}

const std::string &FolderChooserTool()
{
	static std::string tool;
	static std::once_flag once;
	std::call_once(once, [] { tool = FindFolderChooser(); });
	return tool;
}

bool ArchHooks_Unix::CanChooseFolder()
{
	return !FolderChooserTool().empty();
}

std::string ArchHooks_Unix::ChooseFolder(const std::string &title, const std::string &startFolder)
{
	const std::string &tool = FolderChooserTool();
	if (tool.empty())
		return std::string();

	std::string command;
	if (tool == "zenity")
	{
		command = "zenity --file-selection --directory --title=" + ShellQuote(title);
		if (!startFolder.empty())
			command += " --filename=" + ShellQuote(startFolder + "/");
	}
	else
	{
		command = "kdialog --title " + ShellQuote(title) + " --getexistingdirectory " +
			ShellQuote(startFolder.empty() ? std::string(".") : startFolder);
	}
	command += " 2> /dev/null";

	std::string output;
	if (!CommandRunner::Get().ReadOutput(command, output))
		return std::string();
	while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
		output.pop_back();
	return output;
}

std::string LanguageFromLocale(const std::string &lang)
{
	if (lang.size() < 3)
		return lang;
	const std::string language = lang.substr(0, 2);
	const std::string region = lang.substr(3, 2);
	if (language == "zh")
	{
		if (region == "CN" || region == "SG")
			return "zh-Hans";
		if (region == "HK" || region == "TW")
			return "zh-Hant";
	}
	return language;
}

std::string ArchHooks::GetSystemLanguage()
{
	const char *lang = std::getenv("LANG");
	if (lang == nullptr)
	{
		if (LOG != nullptr)
			LOG->LogWarning("Unable to determine system language. Using English.");
		return "en";
	}
	return LanguageFromLocale(lang);
}
