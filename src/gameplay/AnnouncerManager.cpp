#include "AnnouncerManager.h"

#include "ManagerCallLog.h"

AnnouncerManager *ANNOUNCER = nullptr;

AnnouncerManager::AnnouncerManager()
{
	ManagerCallLog::Record("new AnnouncerManager");
}

AnnouncerManager::~AnnouncerManager()
{
	ManagerCallLog::Record("delete AnnouncerManager");
}

void AnnouncerManager::SelectAnnouncer(const std::string &sName)
{
	ManagerCallLog::Record("AnnouncerManager::SelectAnnouncer");
	m_sCurAnnouncerName = sName;
}

void AnnouncerManager::Update(float fDeltaTime)
{
	ManagerCallLog::Record("AnnouncerManager::Update");
}

void AnnouncerManager::DequeueForScreenChange()
{
	ManagerCallLog::Record("AnnouncerManager::DequeueForScreenChange");
}
