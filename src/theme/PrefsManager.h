#pragma once
// The preferences manager: reads and writes the preference files.
// Least form: only what the core runtime needs of it so far.

class PrefsManager
{
public:
	virtual ~PrefsManager() = default;

	// Writes every preference to "Save/Preferences.ini".
	virtual void SavePreferences();
};

// Null until the main routine creates the preferences manager.
extern PrefsManager *PREFSMAN;
