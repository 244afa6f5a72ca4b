#include "LoginManager.h"

#include "ManagerCallLog.h"

LoginManager *LOGINMAN = nullptr;

LoginManager::LoginManager()
{
	ManagerCallLog::Record("new LoginManager");
}

LoginManager::~LoginManager()
{
	ManagerCallLog::Record("delete LoginManager");
}

void LoginManager::Update()
{
	ManagerCallLog::Record("LoginManager::Update");
}
