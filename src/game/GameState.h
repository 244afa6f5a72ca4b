#pragma once
// The state of the current session. Least form: the current game, the coins,
// the few flags the main routine reads.

#include <string>

#include "GameConstantsAndTypes.h"
#include "PlayerNumber.h"

struct Game;
struct lua_State;

class GameState
{
public:
	GameState();
	~GameState();
	GameState(const GameState &) = delete;
	GameState &operator=(const GameState &) = delete;

	void Reset();
	// The next joined player after pn (PlayerNumber_Invalid: from the first);
	// PlayerNumber_Invalid when none.
	PlayerNumber GetNextHumanPlayer(PlayerNumber pn) const;
	bool m_bSideIsJoined[NUM_PlayerNumber] = {false, false};
	int GetNumSidesJoined() const;
	// Joins the side and broadcasts "PlayerJoined".
	void JoinPlayer(PlayerNumber pn);
	// True when nobody is joined, or a late join is allowed by the metric
	// "AllowLateJoin" of the group "GameState" and by the top screen.
	// Least form: every game has a style for two players.
	bool PlayersCanJoin() const;
	// For player 1 then player 2, while sides may join: a side not joined
	// with a credit's coins inserted pays them and joins. True when one did.
	bool JoinPlayersWithCredits();
	// The "CoinMode" preference, with Pay read as Free in event mode.
	CoinMode GetCoinMode() const;
	// Joins the sides not yet joined when credits and the top screen allow;
	// true when one joined. Joining comes with the credits rules: none yet.
	bool AutoJoinPlayers() { return false; }
	void SetGame(const Game *pGame);
	// Fatal when no game is set.
	const Game *GetCurrentGame() const;
	bool HasCurrentGame() const { return m_pCurGame != nullptr; }
	void Update(float fDeltaTime);
	// Bookkeeping and machine profile.
	void SaveLocalData();
	// Saves the player's loaded profile (mounting its memory card when it came from one).
	void SavePlayerProfile(PlayerNumber pn);

	int GetCoins() const { return m_iCoins; }
	// Every change broadcasts "CoinsChanged".
	void SetCoins(int iCoins);
	bool IsEventMode() const { return false; }
	bool IsEditing() const { return false; }
	bool m_bMultiplayer = false;
	bool m_bDopefish = false;
	int m_iStageIndex = 0;

	void PushSelf(lua_State *L);

private:
	const Game *m_pCurGame = nullptr;
	int m_iCoins = 0;
};

// Null until the main routine creates it.
extern GameState *GAMESTATE;
