#include "SongCacheIndex.h"

#include "ManagerCallLog.h"

SongCacheIndex *SONGINDEX = nullptr;

SongCacheIndex::SongCacheIndex()
{
	ManagerCallLog::Record("new SongCacheIndex");
}

SongCacheIndex::~SongCacheIndex()
{
	ManagerCallLog::Record("delete SongCacheIndex");
}

int SongCacheIndex::ExportSongs(const std::string &, const std::string &)
{
	ManagerCallLog::Record("SongCacheIndex::ExportSongs");
	return 0;
}

int SongCacheIndex::ImportSongs(const std::string &, const std::string &)
{
	ManagerCallLog::Record("SongCacheIndex::ImportSongs");
	return 0;
}
