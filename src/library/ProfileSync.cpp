#include "ProfileSync.h"

#include "ManagerCallLog.h"

void ProfileSync::Run()
{
	ManagerCallLog::Record("ProfileSync::Run");
}

std::string ProfileSync::Notice()
{
	return std::string();
}
