#pragma once
// The built-in games. Least form: their names and whether note skins exist
// for them.

#include <string>
#include <vector>

#include "Game.h"

class GameManager
{
public:
	GameManager();
	~GameManager();
	GameManager(const GameManager &) = delete;
	GameManager &operator=(const GameManager &) = delete;

	// Compared without case; null when unknown.
	const Game *FindGame(const std::string &sName) const;
	// The first built-in game with note skins; fatal "No NoteSkins found".
	const Game *FirstEnabledGame() const;
	bool IsGameEnabled(const Game *pGame) const;
	std::vector<const Game *> GetGames() const;
};

// Null until the main routine creates it.
extern GameManager *GAMEMAN;
