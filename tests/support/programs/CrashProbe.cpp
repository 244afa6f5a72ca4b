// A small program that starts like the game and then fails on purpose, for
// the crash-handler tests, or answers a platform question in a process of its
// own (environment, start-up mounts). Usage: korr_crashprobe <mode> <report path> [args].
// The crash-report child is this program again, started with only
// "--private-do-crash-handler"; the hooks' start-up turns it into the child.

#undef NDEBUG
#include <cassert>

#include "ArchHooks.h"
#include "ArchHooks_Unix.h"
#include "DataFolders.h"
#include "RageFileManager.h"
#include "CrashHandler.h"
#include "EmergencyShutdown.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageThreads.h"
#include "RageUtil.h"
#include "SignalCallbacks.h"
#include "SystemInfo.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
	bool NeverHandles(int, siginfo_t *, const ucontext_t *)
	{
		return false;
	}

	void Nothing()
	{
	}

	void SayEmergency()
	{
		const char text[] = "emergency function ran\n";
		if (write(1, text, sizeof(text) - 1) < 0)
			_exit(5);
	}

	int SleepForever(void *)
	{
		for (;;)
			pause();
		return 0;
	}

	void Ready()
	{
		std::printf("ready\n");
		std::fflush(stdout);
	}

	// The main routine's start-up order: program folder, user folders (with
	// the migration), the log, the data-folder note, the platform details.
	int StartUp(const std::string &programFolder)
	{
		FILEMAN = new RageFileManager("korr_crashprobe");
		ArchHooks::MountProgramFolders(programFolder);
		if (!DoesFileExist("/Portable.ini"))
			ArchHooks::MountUserFolders(programFolder);
		std::vector<DriverLocation> mounts;
		FILEMAN->GetLoadedDrivers(mounts);

		LOG = new RageLog;
		LOG->SetMainFileEnabled(true);
		if (!GetDataFolderNote().empty())
			LOG->LogInfo("%s", GetDataFolderNote().c_str());
		HOOKS->LogPlatformInfo();
		delete LOG;
		LOG = nullptr;
		delete FILEMAN;
		FILEMAN = nullptr;

		std::printf("user folder: %s\n", GetUserDataFolder().c_str());
		size_t folderMounts = 0;
		for (const DriverLocation &mount : mounts)
			folderMounts += mount.Type == "dir" || mount.Type == "dirro" ? 1 : 0;
		std::printf("mounts: %zu\n", folderMounts);
		if (!GetDataFolderNote().empty())
			std::printf("note: %s\n", GetDataFolderNote().c_str());
		return 0;
	}
}

// The null write of "segv" must reach the crash handler: the undefined-behaviour
// sanitizer's null check would end the probe first.
__attribute__((no_sanitize("null"))) int main(int argc, char *argv[])
{
	const std::string mode = argc >= 2 ? argv[1] : "";
	if (mode == "before-args")
	{
		CrashWithMessage("too early");
		return 0;
	}
	if (mode == "default-action")
	{
		SignalCallbacks::Add(NeverHandles);
		raise(SIGSEGV);
		return 0;
	}

	ThreadRegistration mainThread("Main thread");
	SetCommandLineArguments(argc, argv);
	HOOKS = ArchHooks::Create();
	HOOKS->Init();
	if (argc < 3)
		return 2;
	SetCrashReportPath(argv[2]);
	if (mode == "startup" && argc >= 4)
		return StartUp(argv[3]);

	LOG = new RageLog;
	LOG->LogInfo("Probe static line");
	LOG->SetKeyedLine("Probe", "probe keyed line");
	RecordCheckpoint(__FILE__, __LINE__, "probe ready");

	if (mode == "language")
	{
		std::printf("language: [%s]\n", ArchHooks::GetSystemLanguage().c_str());
		std::printf("desktop: [%s]\n", GetDesktopFolder().c_str());
		return 0;
	}
	if (mode == "choose-folder" && argc >= 5)
	{
		std::printf("can choose: %d\n", HOOKS->CanChooseFolder() ? 1 : 0);
		std::printf("folder: [%s]\n", HOOKS->ChooseFolder(argv[3], argv[4]).c_str());
		return 0;
	}
	if (mode == "wait")
	{
		Ready();
		while (!QuitRequested.load())
			usleep(10000);
		std::printf("quit requested\n");
		return 0;
	}
	if (mode == "segv")
	{
		AddEmergencyFunc(SayEmergency);
		*static_cast<volatile int *>(nullptr) = 1;
	}
	else if (mode == "throw")
	{
		throw std::runtime_error("boom");
	}
	else if (mode == "throw-int")
	{
		throw 42;
	}
	else if (mode == "assert")
	{
		int probeValue = argc;
		assert(probeValue == 0);
	}
	else if (mode == "assert-perror")
	{
		assert_perror(ENOENT);
	}
	else if (mode == "dlopen-assert" && argc >= 4)
	{
		void *library = dlopen(argv[3], RTLD_NOW);
		if (library == nullptr)
		{
			std::fprintf(stderr, "dlopen: %s\n", dlerror());
			return 3;
		}
		auto probe = reinterpret_cast<int (*)(int)>(dlsym(library, "korr_probe_assert"));
		probe(1);
	}
	else if (mode == "twice")
	{
		CrashWithMessage("first");
		CrashWithMessage("second");
	}
	else if (mode == "emergency")
	{
		for (int i = 0; i < 5; ++i)
			AddEmergencyFunc(Nothing);
	}
	else if (mode == "dump-all" || mode == "dump-one")
	{
		RageThread worker;
		worker.SetName("Probe worker");
		worker.Create(SleepForever, nullptr);
		uint64_t workerId = 0;
		for (int index = 0; GetThreadIdBySlot(index, workerId); ++index)
		{
			if (std::strcmp(GetThreadNameById(workerId), "Probe worker") == 0)
				break;
		}
		CrashWithThreadDump(mode == "dump-all" ? "probe dump" : "probe deadlock",
			mode == "dump-all" ? RageThread::GetInvalidId() : workerId);
	}
	return 4;
}
