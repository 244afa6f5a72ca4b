#include "DialogDriver.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "RageDriver.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"

namespace
{
	// Null until the first registration, so registrations work from any static
	// initialiser; never freed.
	std::map<std::string, DialogDriverFactory, DriverNameLess> *g_pRegistrees;
}

DialogDriverRegistration::DialogDriverRegistration(const std::string &sName, DialogDriverFactory pfn)
{
	if (g_pRegistrees == nullptr)
		g_pRegistrees = new std::map<std::string, DialogDriverFactory, DriverNameLess>;
	ASSERT(g_pRegistrees->find(sName) == g_pRegistrees->end());
	(*g_pRegistrees)[sName] = pfn;
}

DialogDriver *DialogDriver::Create()
{
	std::string sDrivers = "win32,macosx,ios,null";
	if (getenv("QV_NO_DIALOGS") != nullptr)
		sDrivers = "null";

	std::vector<std::string> asDriversToTry;
	SplitString(sDrivers, ",", asDriversToTry, true);
	ASSERT(asDriversToTry.size() != 0);

	for (const std::string &sDriver : asDriversToTry)
	{
		if (g_pRegistrees == nullptr)
			break;
		auto it = g_pRegistrees->find(sDriver);
		if (it == g_pRegistrees->end())
			continue;

		DialogDriver *pDriver = it->second();
		const std::string sError = pDriver->Init();
		if (sError.empty())
			return pDriver;
		if (LOG != nullptr)
			LOG->LogInfo("Couldn't load driver %s: %s", sDriver.c_str(), sError.c_str());
		delete pDriver;
	}
	return nullptr;
}
