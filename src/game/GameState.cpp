#include "GameState.h"

#include <algorithm>

#include "lua.h"
#include "lauxlib.h"

#include "Game.h"
#include "GlobalInput.h"
#include "LuaBinding.h"
#include "ManagerCallLog.h"
#include "MessageManager.h"
#include "Bookkeeper.h"
#include "GamePreferences.h"
#include "Preference.h"
#include "PreferenceAccess.h"
#include "RageException.h"
#include "RageUtil.h"
#include "Screen.h"
#include "ScreenManager.h"
#include "ThemeManager.h"

GameState *GAMESTATE = nullptr;

// Players join as soon as their credits are in.
static Preference<bool> g_bAutoJoin("AutoJoin", false);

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

void GameState::SavePlayerProfile(PlayerNumber pn)
{
	ManagerCallLog::Record(FormatString("GameState::SavePlayerProfile P%d", pn + 1));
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
	// InsertCoin([count]): count coins (1 when absent; negative takes away),
	// not counted in the bookkeeping.
	static int InsertCoin(GameState *p, lua_State *L)
	{
		::InsertCoin(static_cast<int>(luaL_optinteger(L, 1, 1)), false);
		COMMON_RETURN_SELF;
	}
	static int InsertCredit(GameState *p, lua_State *L)
	{
		::InsertCredit();
		COMMON_RETURN_SELF;
	}
	LunaGameState() : Luna<GameState>("GameState")
	{
		ADD_METHOD(GetCoins);
		ADD_METHOD(InsertCoin);
		ADD_METHOD(InsertCredit);
	}
};

LUA_REGISTER_CLASS(GameState)

PlayerNumber GameState::GetNextHumanPlayer(PlayerNumber pn) const
{
	for (int p = pn == PlayerNumber_Invalid ? 0 : pn + 1; p < NUM_PlayerNumber; ++p)
		if (m_bSideIsJoined[p])
			return static_cast<PlayerNumber>(p);
	return PlayerNumber_Invalid;
}

int GameState::GetNumSidesJoined() const
{
	int iJoined = 0;
	for (bool bJoined : m_bSideIsJoined)
		iJoined += bJoined ? 1 : 0;
	return iJoined;
}

void GameState::JoinPlayer(PlayerNumber pn)
{
	m_bSideIsJoined[pn] = true;
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast("PlayerJoined");
}

bool GameState::PlayersCanJoin() const
{
	if (GetNumSidesJoined() == 0)
		return true;
	if (THEME == nullptr || !THEME->HasMetric("GameState", "AllowLateJoin") ||
		!THEME->GetMetricB("GameState", "AllowLateJoin"))
		return false;
	const Screen *pTop = SCREENMAN != nullptr ? SCREENMAN->GetTopScreen() : nullptr;
	return pTop == nullptr || pTop->AllowLateJoin();
}

bool GameState::JoinPlayersWithCredits()
{
	const int iCoinsPerCredit = std::max(PreferenceAccess::GetInt("CoinsPerCredit", 1), 1);
	bool bJoined = false;
	for (int p = 0; p < NUM_PlayerNumber; ++p)
	{
		if (!PlayersCanJoin())
			break;
		if (m_bSideIsJoined[p] || m_iCoins < iCoinsPerCredit)
			continue;
		SetCoins(m_iCoins - iCoinsPerCredit);
		JoinPlayer(static_cast<PlayerNumber>(p));
		if (BOOKKEEPER != nullptr)
			BOOKKEEPER->SaveCoinCount(m_iCoins);
		bJoined = true;
	}
	return bJoined;
}

CoinMode GameState::GetCoinMode() const
{
	const CoinMode mode = GamePreferences::m_CoinMode.Get();
	return mode == CoinMode_Pay && IsEventMode() ? CoinMode_Free : mode;
}
