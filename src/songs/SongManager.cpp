#include "SongManager.h"

#include "ManagerCallLog.h"

SongManager *SONGMAN = nullptr;

SongManager::SongManager()
{
	ManagerCallLog::Record("new SongManager");
}

SongManager::~SongManager()
{
	ManagerCallLog::Record("delete SongManager");
}

void SongManager::LoadAllSongs()
{
	ManagerCallLog::Record("SongManager::LoadAllSongs");
}

void SongManager::LoadEmbeddedSongs(const std::string &sFolder)
{
	ManagerCallLog::Record("SongManager::LoadEmbeddedSongs");
}

void SongManager::FreeReloadableNoteData()
{
	ManagerCallLog::Record("SongManager::FreeReloadableNoteData");
}

void SongManager::RefreshGroupColors()
{
	ManagerCallLog::Record("SongManager::RefreshGroupColors");
}

void SongManager::RefreshAfterGameChange()
{
	ManagerCallLog::Record("SongManager::RefreshAfterGameChange");
}

void SongManager::UpdatePopularityLists()
{
	ManagerCallLog::Record("SongManager::UpdatePopularityLists");
}

void SongManager::LoadPreferredLists()
{
	ManagerCallLog::Record("SongManager::LoadPreferredLists");
}

void SongManager::ReadRankingCourses()
{
	ManagerCallLog::Record("SongManager::ReadRankingCourses");
}

void SongManager::PreloadBanners()
{
	ManagerCallLog::Record("SongManager::PreloadBanners");
}

int SongManager::GetNumSongs() const
{
	return 0;
}
