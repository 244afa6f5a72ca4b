#include "PlayLinkManager.h"

#include "ManagerCallLog.h"

PlayLinkManager *PLAYLINKS = nullptr;

PlayLinkManager::PlayLinkManager()
{
	ManagerCallLog::Record("new PlayLinkManager");
}

PlayLinkManager::~PlayLinkManager()
{
	ManagerCallLog::Record("delete PlayLinkManager");
}

void PlayLinkManager::Create()
{
	if (PLAYLINKS == nullptr)
		PLAYLINKS = new PlayLinkManager;
}

void PlayLinkManager::Destroy()
{
	delete PLAYLINKS;
	PLAYLINKS = nullptr;
}

std::string PlayLinkManager::StartFromCommandLine()
{
	return std::string();
}

std::string PlayLinkManager::GetScreenName()
{
	return "ScreenKorrindalePlayLink";
}

void PlayLinkManager::Update(float)
{
	ManagerCallLog::Record("PlayLinkManager::Update");
}
