#pragma once
// The coin mechanism's pulses and the credit count (Lua class
// "CoinInputHandler"). Least form: each pulse is one counted coin.

struct lua_State;

class CoinInputHandler
{
public:
	// While set, coin presses are only announced ("TestInsertCoin").
	bool IsInCoinTest() const { return m_bCoinTest; }
	void SetCoinTest(bool bOn) { m_bCoinTest = bOn; }
	// One pulse of the coin mechanism.
	void CoinPulse();
	// Whole credits and the coins left over; "CoinsPerCredit" below 1 counts as 1.
	int GetCredits() const;
	int GetRemainder() const;

	void PushSelf(lua_State *L);

private:
	bool m_bCoinTest = false;
};

// The one handler; always present.
extern CoinInputHandler *COININPUTHANDLER;
