#include "PrefsManager.h"

PrefsManager *PREFSMAN = nullptr;

void PrefsManager::SavePreferences()
{
	// The preference files arrive with the full preferences manager; until
	// then there is nothing to write them with.
}
