#pragma once
// Keeps a song's own scripts from running while they must not (a live money
// match, a song fetched for a play link).

#include <string>

namespace SongScriptGuard
{
// True when the file must not run now.  No match or link exists yet: false.
bool IsBlocked(const std::string &sPath);
} // namespace SongScriptGuard
