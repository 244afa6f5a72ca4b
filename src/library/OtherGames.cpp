#include "OtherGames.h"

#include "ManagerCallLog.h"

void OtherGames::FindSongFolders()
{
	ManagerCallLog::Record("OtherGames::FindSongFolders");
}

void OtherGames::BringNoteSkinsAtStart(bool)
{
	ManagerCallLog::Record("OtherGames::BringNoteSkinsAtStart");
}

std::string OtherGames::GetScreenName()
{
	return "ScreenKorrindaleOtherGames";
}
