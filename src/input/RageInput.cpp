#include "RageInput.h"

#include "ManagerCallLog.h"

RageInput *INPUTMAN = nullptr;

RageInput::RageInput()
{
	ManagerCallLog::Record("new RageInput");
}

RageInput::~RageInput()
{
	ManagerCallLog::Record("delete RageInput");
}

void RageInput::NotifyWindowChanged()
{
	ManagerCallLog::Record("RageInput::NotifyWindowChanged");
}

bool RageInput::DevicesChanged()
{
	ManagerCallLog::Record("RageInput::DevicesChanged");
	return {};
}

void RageInput::ReloadDrivers()
{
	ManagerCallLog::Record("RageInput::ReloadDrivers");
}
