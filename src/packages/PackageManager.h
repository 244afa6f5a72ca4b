#pragma once
// Packages and game updates.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class PackageManager
{
public:
	PackageManager();
	virtual ~PackageManager();
	PackageManager(const PackageManager &) = delete;
	PackageManager &operator=(const PackageManager &) = delete;
	void Update(float fDeltaTime);
	static void ApplyRemovals();
	static void InstallPendingAtStart();
	static void CheckBuiltInReleases();
	static bool IsInstalled(const std::string &sPath);
};

// Null until the main routine creates it.
extern PackageManager *PACKAGES;
