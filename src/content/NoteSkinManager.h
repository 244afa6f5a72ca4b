#pragma once
// The note skins.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class NoteSkinManager
{
public:
	NoteSkinManager();
	virtual ~NoteSkinManager();
	NoteSkinManager(const NoteSkinManager &) = delete;
	NoteSkinManager &operator=(const NoteSkinManager &) = delete;
	void RefreshNoteSkinData(const std::string &sGameName);
	// True when "NoteSkins/<game>/" holds at least one note-skin folder.
	bool DoesGameHaveNoteSkins(const std::string &sGameName) const;
};

// Null until the main routine creates it.
extern NoteSkinManager *NOTESKIN;
