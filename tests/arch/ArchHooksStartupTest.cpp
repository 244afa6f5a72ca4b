// Start-up mounts and platform details, in a program started with a chosen
// HOME: the crash probe's "startup" mode mounts and logs like the game does.

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TestSupport.h"

#include <filesystem>
#include <sys/wait.h>

using TestSupport::ChildProcess;
using TestSupport::CrashProbePath;
using TestSupport::ReadOsFile;
using TestSupport::TempDir;
using TestSupport::WriteOsFile;

namespace
{
	bool Contains(const std::string &text, const std::string &part)
	{
		return text.find(part) != std::string::npos;
	}

	struct Startup
	{
		std::string out;
		std::string log;
	};

	// Runs the start-up with HOME (unset when null) and a program folder.
	Startup RunStartup(const char *home, const std::string &programFolder, const std::string &logFile)
	{
		ChildProcess child;
		if (home != nullptr)
			child.SetEnv("HOME", home);
		else
			child.UnsetEnv("HOME");
		child.Start({CrashProbePath(), "startup", "/dev/null", programFolder});
		const int status = child.Wait();
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.Stderr();
		return {child.RestOfStdout(), ReadOsFile(logFile)};
	}
}

TEST(Startup, UserFoldersAreMountedAndPlatformDetailsLogged)
{
	TempDir home, program;
	const Startup run = RunStartup(home.Path().c_str(), program.Path(), home / ".korrindale/Logs/log.txt");
	EXPECT_TRUE(Contains(run.out, "user folder: " + home.Path() + "/.korrindale\n")) << run.out;
	EXPECT_TRUE(Contains(run.out, "mounts: 18\n")) << run.out;
	EXPECT_TRUE(Contains(run.log, "Crash backtrace component: generic unix backtrace")) << run.log;
	EXPECT_TRUE(Contains(run.log, "Crash lookup component: dladdr")) << run.log;
	EXPECT_TRUE(Contains(run.log, "OS: Linux ver ")) << run.log;
	EXPECT_TRUE(Contains(run.log, "Runtime library: glibc ")) << run.log;
	EXPECT_TRUE(Contains(run.log, "libavcodec: 0x")) << run.log;
	EXPECT_FALSE(Contains(run.out, "note: ")) << run.out;
}

TEST(Startup, PortableProgramFolderIgnoresHome)
{
	TempDir home, program;
	WriteOsFile(program / "Portable.ini", "");
	const Startup run = RunStartup(home.Path().c_str(), program.Path(), program / "Logs/log.txt");
	EXPECT_TRUE(Contains(run.out, "user folder: \n")) << run.out;
	EXPECT_TRUE(Contains(run.out, "mounts: 18\n")) << run.out;
	EXPECT_FALSE(std::filesystem::exists(home / ".korrindale"));
	EXPECT_TRUE(Contains(run.log, "Crash lookup component: dladdr")) << run.log;
}

TEST(Startup, HomeUnsetOrEndingInSlash)
{
	TempDir program;
	EXPECT_TRUE(Contains(RunStartup(nullptr, program.Path(), "/nonexistent").out, "user folder: ./.korrindale\n"));
	EXPECT_TRUE(Contains(RunStartup("/home/ann/", program.Path(), "/nonexistent").out,
		"user folder: /home/ann//.korrindale\n"));
}

TEST(Startup, FirstStartMigratesTheOldFolderOnce)
{
	TempDir home, program;
	std::filesystem::create_directories(home / ".parrowind/Save/Korrindale");
	WriteOsFile(home / ".parrowind/Songs/Pack/a.ogg", "music");
	const std::string note = "note: Data folder: Korrindale's things copied from " + home.Path() +
		"/.parrowind to " + home.Path() + "/.korrindale; Songs linked, not copied\n";
	EXPECT_TRUE(Contains(RunStartup(home.Path().c_str(), program.Path(), "/nonexistent").out, note));
	EXPECT_FALSE(Contains(RunStartup(home.Path().c_str(), program.Path(), "/nonexistent").out, "note: "));
}
