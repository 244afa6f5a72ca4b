#include "CoinInputHandler.h"

#include <algorithm>

#include "lua.h"

#include "GameState.h"
#include "GlobalInput.h"
#include "LuaBinding.h"
#include "PreferenceAccess.h"

namespace
{
	CoinInputHandler g_CoinInputHandler;

	int CoinsPerCredit()
	{
		return std::max(PreferenceAccess::GetInt("CoinsPerCredit", 1), 1);
	}

	int Coins()
	{
		return GAMESTATE != nullptr ? GAMESTATE->GetCoins() : 0;
	}
}

CoinInputHandler *COININPUTHANDLER = &g_CoinInputHandler;

void CoinInputHandler::CoinPulse()
{
	InsertCoin(1, true);
}

int CoinInputHandler::GetCredits() const
{
	return Coins() / CoinsPerCredit();
}

int CoinInputHandler::GetRemainder() const
{
	return Coins() % CoinsPerCredit();
}

void CoinInputHandler::PushSelf(lua_State *L)
{
	Luna<CoinInputHandler>::PushObject(L, this);
}

class LunaCoinInputHandler : public Luna<CoinInputHandler>
{
public:
	static int ClearCoinsAndCredits(CoinInputHandler *p, lua_State *L)
	{
		ClearCoins();
		COMMON_RETURN_SELF;
	}

	LunaCoinInputHandler() : Luna<CoinInputHandler>("CoinInputHandler") { ADD_METHOD(ClearCoinsAndCredits); }
};

LUA_REGISTER_CLASS(CoinInputHandler)
