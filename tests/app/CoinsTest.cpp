#include <gtest/gtest.h>

#include <algorithm>

#include "lua.h"

#include "Bookkeeper.h"
#include "CoinInputHandler.h"

#include "GameState.h"
#include "GlobalInput.h"
#include "LuaManager.h"
#include "LuaRunText.h"
#include "ManagerCallLog.h"
#include "ManagerFixtures.h"
#include "MessageManager.h"
#include "PreferenceAccess.h"
#include "PrefsManager.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "ScreenManager.h"
#include "TestSupport.h"

namespace
{
	// Coins with "CoinsPerCredit" 2 and "MaxNumCredits" 3.
	class Coins : public TestSupport::PrefsManagerFixture
	{
	protected:
		void SetUp() override
		{
			TestSupport::PrefsManagerFixture::SetUp();
			GAMESTATE = new GameState;
			SCREENMAN = new ScreenManager;
			PreferenceAccess::Set("CoinsPerCredit", 2);
			PreferenceAccess::Set("MaxNumCredits", 3);
			ManagerCallLog::Enable(true);
			ManagerCallLog::Clear();
		}

		void TearDown() override
		{
			ManagerCallLog::Enable(false);
			delete SCREENMAN;
			SCREENMAN = nullptr;
			delete GAMESTATE;
			GAMESTATE = nullptr;
			TestSupport::PrefsManagerFixture::TearDown();
		}
	};
}

TEST_F(Coins, InsertCoinCapsAtTheMaximumCredits)
{
	struct Case
	{
		int iBefore, iInsert, iAfter;
	};
	const Case cases[] = {
		{5, 1, 6},
		{6, 1, 6},
		{2, -5, 2}, // a negative total is refused
		{4, -1, 3},
		{0, 9, 6},
	};
	for (const Case &c : cases)
	{
		GAMESTATE->SetCoins(c.iBefore);
		TestSupport::RecentLogLines log;
		InsertCoin(c.iInsert, false);
		EXPECT_EQ(GAMESTATE->GetCoins(), c.iAfter) << c.iBefore << " + " << c.iInsert;
		EXPECT_EQ(log.Count("coins inserted, 2 needed to play"), 1);
	}
}

TEST_F(Coins, CoinsPerCreditBelowOneCountsAsOne)
{
	PreferenceAccess::Set("CoinsPerCredit", 0);
	GAMESTATE->SetCoins(0);
	TestSupport::RecentLogLines log;
	InsertCoin(1, false);
	EXPECT_EQ(GAMESTATE->GetCoins(), 1);
	EXPECT_EQ(log.Count("1 coins inserted, 1 needed to play"), 1);
	InsertCredit();
	EXPECT_EQ(GAMESTATE->GetCoins(), 2);
	ClearCoins();
	EXPECT_EQ(GAMESTATE->GetCoins(), 0);
}

TEST_F(Coins, ScriptsInsertCoinsAndCreditsAndClearThem)
{
	lua_State *L = LUA->Get();
	GAMESTATE->PushSelf(L);
	lua_setglobal(L, "gs");
	COININPUTHANDLER->PushSelf(L);
	lua_setglobal(L, "coins");
	LUA->Release(L);
	GAMESTATE->SetCoins(0);
	EXPECT_EQ(TestSupport::RunLuaForText("return gs:InsertCoin():GetCoins()"), "1");
	EXPECT_EQ(TestSupport::RunLuaForText("return gs:InsertCoin(-1):InsertCredit():GetCoins()"), "2");
	EXPECT_EQ(COININPUTHANDLER->GetCredits(), 1);
	EXPECT_EQ(TestSupport::RunLuaForText("coins:ClearCoinsAndCredits() return gs:GetCoins()"), "0");
	EXPECT_NE(TestSupport::RunLuaForText("gs:InsertCoin('many')").find("number expected"), std::string::npos);
}

TEST_F(Coins, CoinPulseCountsOneCoinInTheBookkeeping)
{
	GAMESTATE->SetCoins(3);
	COININPUTHANDLER->CoinPulse();
	EXPECT_EQ(GAMESTATE->GetCoins(), 4);
	EXPECT_EQ(COININPUTHANDLER->GetCredits(), 2);
	EXPECT_EQ(COININPUTHANDLER->GetRemainder(), 0);
	BOOKKEEPER = new Bookkeeper;
	ManagerCallLog::Clear();
	COININPUTHANDLER->CoinPulse();
	const std::vector<std::string> calls = ManagerCallLog::Take();
	EXPECT_NE(std::find(calls.begin(), calls.end(), "Bookkeeper::CoinsInserted"), calls.end());
	delete BOOKKEEPER;
	BOOKKEEPER = nullptr;
}
