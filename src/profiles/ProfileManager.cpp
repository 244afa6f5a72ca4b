#include "ProfileManager.h"

#include "ManagerCallLog.h"
#include "Profile.h"
#include "RageException.h"

ProfileManager *PROFILEMAN = nullptr;

ProfileManager::ProfileManager() : m_pMachineProfile(new Profile)
{
}

ProfileManager::~ProfileManager()
{
	delete m_pMachineProfile;
}

void ProfileManager::Init()
{
	ManagerCallLog::Record("ProfileManager::Init");
}

ProfileLoadStatus ProfileManager::LoadProfile(PlayerNumber pn, const std::string &sDir, bool bFromCard)
{
	ASSERT(pn >= 0 && pn < NUM_PlayerNumber);
	ASSERT(!sDir.empty() && sDir.back() == '/');
	Slot &slot = m_Slot[pn];
	slot.sDir = sDir;
	slot.bFromCard = bFromCard;
	++slot.iLoadCount;
	return ProfileLoadStatus::Loaded;
}

void ProfileManager::UnloadProfile(PlayerNumber pn)
{
	ASSERT(pn >= 0 && pn < NUM_PlayerNumber);
	m_Slot[pn].sDir.clear();
	m_Slot[pn].bFromCard = false;
}

std::string ProfileManager::GetProfileDir(PlayerNumber pn) const
{
	return pn >= 0 && pn < NUM_PlayerNumber ? m_Slot[pn].sDir : std::string();
}

bool ProfileManager::ProfileWasLoadedFromMemoryCard(PlayerNumber pn) const
{
	return pn >= 0 && pn < NUM_PlayerNumber && m_Slot[pn].bFromCard;
}

int ProfileManager::ProfileSlotLoadCount(PlayerNumber pn) const
{
	return pn >= 0 && pn < NUM_PlayerNumber ? m_Slot[pn].iLoadCount : 0;
}
