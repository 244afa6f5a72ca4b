#pragma once
// Preferences that other files own, read and written by name, so that the
// main routine can use a preference whatever file builds it. A name that no
// preference has gives the fallback value.

#include <string>

namespace PreferenceAccess
{
	std::string GetString(const std::string &sName, const std::string &sFallback = "");
	int GetInt(const std::string &sName, int iFallback = 0);
	float GetFloat(const std::string &sName, float fFallback = 0);
	bool GetBool(const std::string &sName, bool bFallback = false);
	// Sets the value from text and broadcasts the name followed by "Changed";
	// nothing when no preference has the name.
	void Set(const std::string &sName, const std::string &sValue);
	void Set(const std::string &sName, int iValue);
	void Set(const std::string &sName, bool bValue);
}
