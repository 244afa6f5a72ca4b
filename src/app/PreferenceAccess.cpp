#include "PreferenceAccess.h"

#include <cstdlib>

#include "Preference.h"

namespace
{
	bool Find(const std::string &sName, std::string &sOut)
	{
		const IPreference *pPref = IPreference::FindByName(sName);
		if (pPref == nullptr)
			return false;
		sOut = pPref->ToString();
		return true;
	}
}

std::string PreferenceAccess::GetString(const std::string &sName, const std::string &sFallback)
{
	std::string s;
	return Find(sName, s) ? s : sFallback;
}

int PreferenceAccess::GetInt(const std::string &sName, int iFallback)
{
	std::string s;
	int i;
	return Find(sName, s) && PreferenceTraits<int>::Read(s, i) ? i : iFallback;
}

float PreferenceAccess::GetFloat(const std::string &sName, float fFallback)
{
	std::string s;
	float f;
	return Find(sName, s) && PreferenceTraits<float>::Read(s, f) ? f : fFallback;
}

bool PreferenceAccess::GetBool(const std::string &sName, bool bFallback)
{
	std::string s;
	bool b;
	return Find(sName, s) && PreferenceTraits<bool>::Read(s, b) ? b : bFallback;
}

void PreferenceAccess::Set(const std::string &sName, const std::string &sValue)
{
	IPreference *pPref = IPreference::FindByName(sName);
	if (pPref == nullptr)
		return;
	pPref->FromString(sValue);
	BroadcastPreferenceChanged(pPref->GetName());
}

void PreferenceAccess::Set(const std::string &sName, int iValue)
{
	Set(sName, PreferenceTraits<int>::Write(iValue));
}

void PreferenceAccess::Set(const std::string &sName, bool bValue)
{
	Set(sName, PreferenceTraits<bool>::Write(bValue));
}
