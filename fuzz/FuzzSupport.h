#pragma once
// What every harness needs around the reader it feeds: the log, a fresh file
// manager per run with the input as a memory file, and the Lua managers.
// Nothing outlives a run but the log, so runs do not see each other's state.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzz
{
	// The log (kept for the whole process; it writes no file).
	void EnsureLog();

	inline std::string Bytes(const uint8_t *data, size_t size)
	{
		return std::string(reinterpret_cast<const char *>(data), size);
	}

	// A file manager for one run; it mounts the memory driver at "/@mem/".
	class ScopedFileManager
	{
	public:
		ScopedFileManager();
		~ScopedFileManager();
		ScopedFileManager(const ScopedFileManager &) = delete;
		ScopedFileManager &operator=(const ScopedFileManager &) = delete;

		// Writes a whole file under a memory mount; false when that fails.
		static bool WriteFile(const std::string &path, const std::string &bytes);
	};

	// A Lua manager and the message bus for one run.
	class ScopedLuaManagers
	{
	public:
		ScopedLuaManagers();
		~ScopedLuaManagers();
		ScopedLuaManagers(const ScopedLuaManagers &) = delete;
		ScopedLuaManagers &operator=(const ScopedLuaManagers &) = delete;
	};

	// The input cut at the first line that is exactly `marker`: the text
	// before it and after it (empty when the marker is absent).
	void SplitAtLine(const std::string &input, const std::string &marker, std::string &before, std::string &after);
}
