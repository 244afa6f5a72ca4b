#pragma once
// The profiles of the machine and its players. Least form: the machine
// profile that a theme change hands to the theme's custom load function.

class Profile;

class ProfileManager
{
public:
	ProfileManager();
	virtual ~ProfileManager();
	ProfileManager(const ProfileManager &) = delete;
	ProfileManager &operator=(const ProfileManager &) = delete;

	Profile *GetMachineProfile() { return m_pMachineProfile; }

private:
	Profile *m_pMachineProfile;
};

// Null until the main routine creates the profile manager.
extern ProfileManager *PROFILEMAN;
