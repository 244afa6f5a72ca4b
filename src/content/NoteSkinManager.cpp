#include "NoteSkinManager.h"

#include "ManagerCallLog.h"
#include "RageFileManager.h"

#include <vector>

NoteSkinManager *NOTESKIN = nullptr;

NoteSkinManager::NoteSkinManager()
{
	ManagerCallLog::Record("new NoteSkinManager");
}

NoteSkinManager::~NoteSkinManager()
{
	ManagerCallLog::Record("delete NoteSkinManager");
}

void NoteSkinManager::RefreshNoteSkinData(const std::string &sGameName)
{
	ManagerCallLog::Record("NoteSkinManager::RefreshNoteSkinData");
}

bool NoteSkinManager::DoesGameHaveNoteSkins(const std::string &sGameName) const
{
	std::vector<std::string> folders;
	GetDirListing("NoteSkins/" + sGameName + "/*", folders, true);
	return !folders.empty();
}
