#include "CryptManager.h"

#include "ManagerCallLog.h"

CryptManager *CRYPTMAN = nullptr;

CryptManager::CryptManager()
{
	ManagerCallLog::Record("new CryptManager");
}

CryptManager::~CryptManager()
{
	ManagerCallLog::Record("delete CryptManager");
}

void CryptManager::PrepareSigningKeys()
{
	ManagerCallLog::Record("CryptManager::PrepareSigningKeys");
}

void CryptManager::SignFileToFile(const std::string &sPath, const std::string &sSignaturePath)
{
	ManagerCallLog::Record("CryptManager::SignFileToFile(" + sPath + ")");
}
