#pragma once
// The song cache.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class SongCacheIndex
{
public:
	SongCacheIndex();
	virtual ~SongCacheIndex();
	// The number of songs written to the file; least form: none.
	int ExportSongs(const std::string &sFolder, const std::string &sPath);
	// The number of songs taken from the data into the folder.
	int ImportSongs(const std::string &sData, const std::string &sFolder);
	SongCacheIndex(const SongCacheIndex &) = delete;
	SongCacheIndex &operator=(const SongCacheIndex &) = delete;
};

// Null until the main routine creates it.
extern SongCacheIndex *SONGINDEX;
