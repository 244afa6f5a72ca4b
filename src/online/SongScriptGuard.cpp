#include "SongScriptGuard.h"

bool SongScriptGuard::IsBlocked(const std::string &)
{
	return false;
}
