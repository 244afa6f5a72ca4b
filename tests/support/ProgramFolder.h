#pragma once
// A program folder for running the whole game in a child process: the
// shipped Data, Themes and NoteSkins copied from the source tree, an empty
// Portable.ini (so the game keeps its saves and logs in the folder), and
// preferences that start it headless.

#include <filesystem>
#include <string>

namespace TestSupport
{
	// Copies Data, Themes and NoteSkins into the folder and writes Portable.ini.
	void CopyProgramData(const std::filesystem::path &folder);
	// CopyProgramData, and the built game as folder/korrindale.
	void CopyProgram(const std::filesystem::path &folder);

	// The [Options] for a start without window or sound device (with the
	// renderers given) that quits after one idle second; `sExtra` is appended
	// as further lines.
	std::string HeadlessPreferences(const std::string &sExtra = "", const std::string &sRenderers = "null");
	// Writes folder/Save/Preferences.ini.
	void WritePreferences(const std::filesystem::path &folder, const std::string &sText);

	// The exit status from a raw waitpid status; -1 when the child did not exit.
	int ExitStatus(int status);
}
