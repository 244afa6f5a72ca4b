#pragma once
// The profiles of the machine and its players. Least form: the machine
// profile that a theme change hands to the theme's custom load function, and
// per player a profile slot (its folder, whether it came from a memory card,
// how often a profile was loaded into it); nothing is read from disk yet.

#include <string>

#include "PlayerNumber.h"
#include "Profile.h"

class ProfileManager
{
public:
	ProfileManager();
	virtual ~ProfileManager();
	ProfileManager(const ProfileManager &) = delete;
	ProfileManager &operator=(const ProfileManager &) = delete;

	Profile *GetMachineProfile() { return m_pMachineProfile; }

	// Loads the profiles after construction.
	void Init();
	// A folder ending in "/"; fromCard tells that it is on the player's memory card.
	ProfileLoadStatus LoadProfile(PlayerNumber pn, const std::string &sDir, bool bFromCard);
	void UnloadProfile(PlayerNumber pn);
	// Empty when the player has no profile.
	std::string GetProfileDir(PlayerNumber pn) const;
	bool IsProfileLoaded(PlayerNumber pn) const { return !GetProfileDir(pn).empty(); }
	bool ProfileWasLoadedFromMemoryCard(PlayerNumber pn) const;
	// Raised by one at every load into the player's slot.
	int ProfileSlotLoadCount(PlayerNumber pn) const;

private:
	struct Slot
	{
		std::string sDir;
		bool bFromCard = false;
		int iLoadCount = 0;
	};
	Profile *m_pMachineProfile;
	Slot m_Slot[NUM_PlayerNumber];
};

// Null until the main routine creates the profile manager.
extern ProfileManager *PROFILEMAN;
