#include "ProfileManager.h"

#include "Profile.h"

ProfileManager *PROFILEMAN = nullptr;

ProfileManager::ProfileManager() : m_pMachineProfile(new Profile)
{
}

ProfileManager::~ProfileManager()
{
	delete m_pMachineProfile;
}
