#include "OnlineManager.h"

#include "ArcadeMachine.h"
#include "ManagerCallLog.h"

OnlineManager *ONLINE = nullptr;

OnlineManager::OnlineManager()
{
	ManagerCallLog::Record("new OnlineManager");
}

OnlineManager::~OnlineManager()
{
	ManagerCallLog::Record("delete OnlineManager");
}

void OnlineManager::Update(float)
{
	ManagerCallLog::Record("OnlineManager::Update");
}

void OnlineManager::RequestFeedback()
{
	ManagerCallLog::Record("OnlineManager::RequestFeedback");
}

void OnlineManager::SetArcadeMachine(std::unique_ptr<ArcadeMachine> pMachine)
{
	m_pArcadeMachine = std::move(pMachine);
}
