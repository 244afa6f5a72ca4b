#include "Bookkeeper.h"

#include "ManagerCallLog.h"

Bookkeeper *BOOKKEEPER = nullptr;

Bookkeeper::Bookkeeper()
{
	ManagerCallLog::Record("new Bookkeeper");
}

Bookkeeper::~Bookkeeper()
{
	ManagerCallLog::Record("delete Bookkeeper");
}

void Bookkeeper::CoinsInserted(int iLabel)
{
	ManagerCallLog::Record("Bookkeeper::CoinsInserted");
}

void Bookkeeper::SaveCoinCount(int iCoins)
{
	ManagerCallLog::Record("Bookkeeper::SaveCoinCount");
}
