#include "FuzzSupport.h"

#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

#include "LuaManager.h"
#include "LuaScript.h"
#include "MessageManager.h"
#include "RageFile.h"
#include "RageFileManager.h"
#include "RageLog.h"

namespace Fuzz
{
	void EnsureLog()
	{
		if (LOG == nullptr)
			LOG = new RageLog;
	}

	ScopedFileManager::ScopedFileManager()
	{
		EnsureLog();
		FILEMAN = new RageFileManager("");
	}

	ScopedFileManager::~ScopedFileManager()
	{
		delete FILEMAN;
		FILEMAN = nullptr;
	}

	bool ScopedFileManager::WriteFile(const std::string &path, const std::string &bytes)
	{
		RageFile file;
		if (!file.Open(path, ModeWrite))
			return false;
		if (file.Write(bytes.data(), bytes.size()) != static_cast<int>(bytes.size()))
			return false;
		return file.Close();
	}

	namespace
	{
		int IgnoreScriptError(const std::string &, const std::string &) { return ScriptErrorAnswer::Ignore; }

		// Inputs reach Lua (metric values are expressions): leave scripts no
		// way to touch files or start programs.
		const char SANDBOX[] =
			"io = nil; dofile = nil; loadfile = nil; require = nil; package = nil; "
			"os = { time = os.time, clock = os.clock, date = os.date, difftime = os.difftime }";
	}

	ScopedLuaManagers::ScopedLuaManagers()
	{
		EnsureLog();
		SetScriptErrorDialog(IgnoreScriptError);
		new LuaManager;
		new MessageManager;
		lua_State *L = LUA->Get();
		std::string error;
		LuaRunScript(L, SANDBOX, "sandbox", error, 0, 0, false);
		LUA->Release(L);
	}

	ScopedLuaManagers::~ScopedLuaManagers()
	{
		delete MESSAGEMAN;
		MESSAGEMAN = nullptr;
		delete LUA;
		LUA = nullptr;
	}

	void SplitAtLine(const std::string &input, const std::string &marker, std::string &before, std::string &after)
	{
		size_t start = 0;
		while (start <= input.size())
		{
			size_t end = input.find('\n', start);
			if (end == std::string::npos)
				end = input.size();
			std::string line = input.substr(start, end - start);
			if (!line.empty() && line.back() == '\r')
				line.pop_back();
			if (line == marker)
			{
				before = input.substr(0, start);
				after = end < input.size() ? input.substr(end + 1) : std::string();
				return;
			}
			start = end + 1;
		}
		before = input;
		after.clear();
	}
}

// A failed assertion ends the engine through its crash handler, which a
// harness has not set up: it leaves with _exit(1), where libFuzzer would see
// no crash and keep no input. This definition takes the place of the C
// library's for the engine, so that such an end aborts (and shows its stack).
extern "C" void _exit(int status)
{
	if (status != 0)
		std::abort();
	syscall(SYS_exit_group, status);
	__builtin_unreachable();
}
