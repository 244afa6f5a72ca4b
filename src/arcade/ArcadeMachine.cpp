#include "ArcadeMachine.h"

#include "ManagerCallLog.h"

bool ArcadeMachine::MayAddScreen(const std::string &sScreenName)
{
	ManagerCallLog::Record("ArcadeMachine::MayAddScreen(" + sScreenName + ")");
	return true;
}

bool ArcadeMachine::MaySetScreen(std::string &sScreenName)
{
	ManagerCallLog::Record("ArcadeMachine::MaySetScreen(" + sScreenName + ")");
	return true;
}
