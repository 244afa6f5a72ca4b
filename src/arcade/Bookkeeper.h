#pragma once
// Coin bookkeeping.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class Bookkeeper
{
public:
	Bookkeeper();
	virtual ~Bookkeeper();
	Bookkeeper(const Bookkeeper &) = delete;
	Bookkeeper &operator=(const Bookkeeper &) = delete;
	void CoinsInserted(int iLabel);
	void SaveCoinCount(int iCoins);
};

// Null until the main routine creates it.
extern Bookkeeper *BOOKKEEPER;
