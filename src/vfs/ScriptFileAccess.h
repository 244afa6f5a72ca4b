#pragma once
// What scripts may do with files: the write rule for changes made from Lua,
// and the credential folder that scripts may not reach at all.

#include <string>

namespace ScriptFileAccess
{
	// Normalised and lower-cased: no "..", not protected, and below "/songs/",
	// "/downloads/" or "/save/".
	bool IsLuaChangeAllowed(const std::string &path);
	// The path is the credential folder or lies below it.
	bool IsInCredentialFolder(const std::string &path);
	// The path is the credential folder, lies below it, or is a folder above it.
	bool TouchesCredentialFolder(const std::string &path);

	// The manager's Unzip, also skipping every entry whose destination lies in
	// the credential folder (defined with the manager's Unzip).
	bool UnzipForScript(const std::string &archive, const std::string &target, int stripLevels);
}
