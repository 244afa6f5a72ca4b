#pragma once
// The song library.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class LibraryManager
{
public:
	LibraryManager();
	virtual ~LibraryManager();
	LibraryManager(const LibraryManager &) = delete;
	LibraryManager &operator=(const LibraryManager &) = delete;
	void Update(float fDeltaTime);
	bool ScreenChanged(std::string &sScreenName);
};

// Null until the main routine creates it.
extern LibraryManager *LIBRARY;
