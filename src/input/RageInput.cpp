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

wchar_t RageInput::CharacterOfInput(const DeviceInput &di, bool)
{
	if (di.device != DEVICE_KEYBOARD || di.button < 32 || di.button > 126)
		return 0;
	return static_cast<wchar_t>(di.button);
}
