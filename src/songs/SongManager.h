#pragma once
// The song manager: every song and course.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class SongManager
{
public:
	SongManager();
	virtual ~SongManager();
	SongManager(const SongManager &) = delete;
	SongManager &operator=(const SongManager &) = delete;
	void LoadAllSongs();
	void LoadEmbeddedSongs(const std::string &sFolder);
	void FreeReloadableNoteData();
	void RefreshGroupColors();
	void RefreshAfterGameChange();
	void UpdatePopularityLists();
	void LoadPreferredLists();
	void ReadRankingCourses();
	void PreloadBanners();
	int GetNumSongs() const;
};

// Null until the main routine creates it.
extern SongManager *SONGMAN;
