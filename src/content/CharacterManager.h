#pragma once
// The dancing characters.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class CharacterManager
{
public:
	CharacterManager();
	virtual ~CharacterManager();
	CharacterManager(const CharacterManager &) = delete;
	CharacterManager &operator=(const CharacterManager &) = delete;
};

// Null until the main routine creates it.
extern CharacterManager *CHARMAN;
