#include "GameManager.h"

#include <strings.h>

#include "ManagerCallLog.h"
#include "NoteSkinManager.h"
#include "RageException.h"

GameManager *GAMEMAN = nullptr;

namespace
{
	const Game g_Games[] = {{"dance"}, {"pump"}, {"techno"}, {"wdr"}, {"lights"}};
}

GameManager::GameManager()
{
	ManagerCallLog::Record("new GameManager");
}

GameManager::~GameManager()
{
	ManagerCallLog::Record("delete GameManager");
}

const Game *GameManager::FindGame(const std::string &sName) const
{
	for (const Game &g : g_Games)
		if (strcasecmp(g.m_szName, sName.c_str()) == 0)
			return &g;
	return nullptr;
}

const Game *GameManager::FirstEnabledGame() const
{
	for (const Game &g : g_Games)
		if (IsGameEnabled(&g))
			return &g;
	RageException::Throw("No NoteSkins found");
}

bool GameManager::IsGameEnabled(const Game *pGame) const
{
	return NOTESKIN != nullptr && NOTESKIN->DoesGameHaveNoteSkins(pGame->m_szName);
}

std::vector<const Game *> GameManager::GetGames() const
{
	std::vector<const Game *> out;
	for (const Game &g : g_Games)
		out.push_back(&g);
	return out;
}
