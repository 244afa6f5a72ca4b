#include "GameState.h"

#include "lua.h"

#include "Game.h"
#include "LuaBinding.h"
#include "ManagerCallLog.h"
#include "MessageManager.h"
#include "RageException.h"

GameState *GAMESTATE = nullptr;

GameState::GameState()
{
	ManagerCallLog::Record("new GameState");
}

GameState::~GameState()
{
	ManagerCallLog::Record("delete GameState");
}

void GameState::Reset()
{
	ManagerCallLog::Record("GameState::Reset");
	m_iStageIndex = 0;
}

void GameState::SetGame(const Game *pGame)
{
	ManagerCallLog::Record(std::string("GameState::SetGame(") + pGame->m_szName + ")");
	m_pCurGame = pGame;
}

const Game *GameState::GetCurrentGame() const
{
	ASSERT(m_pCurGame != nullptr);
	return m_pCurGame;
}

void GameState::Update(float)
{
	ManagerCallLog::Record("GameState::Update");
}

void GameState::SaveLocalData()
{
	ManagerCallLog::Record("GameState::SaveLocalData");
}

void GameState::SetCoins(int iCoins)
{
	m_iCoins = iCoins;
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast(Message_CoinsChanged);
}

void GameState::PushSelf(lua_State *L)
{
	Luna<GameState>::PushObject(L, this);
}

class LunaGameState : public Luna<GameState>
{
public:
	static int GetCoins(GameState *p, lua_State *L)
	{
		lua_pushinteger(L, p->GetCoins());
		return 1;
	}
	LunaGameState() : Luna<GameState>("GameState") { ADD_METHOD(GetCoins); }
};

LUA_REGISTER_CLASS(GameState)

PlayerNumber GameState::GetNextHumanPlayer(PlayerNumber pn) const
{
	for (int p = pn == PlayerNumber_Invalid ? 0 : pn + 1; p < NUM_PlayerNumber; ++p)
		if (m_bSideIsJoined[p])
			return static_cast<PlayerNumber>(p);
	return PlayerNumber_Invalid;
}
