#include "InputMapper.h"

#include "ManagerCallLog.h"

InputMapper *INPUTMAPPER = nullptr;

InputMapper::InputMapper()
{
	ManagerCallLog::Record("new InputMapper");
}

InputMapper::~InputMapper()
{
	ManagerCallLog::Record("delete InputMapper");
}

void InputMapper::UseGameScheme(const std::string &sGameName)
{
	ManagerCallLog::Record("InputMapper::UseGameScheme(" + sGameName + ")");
}

void InputMapper::LoadMappings()
{
	ManagerCallLog::Record("InputMapper::LoadMappings");
}

bool InputMapper::CheckForChangedInputDevices(std::string &sMessage)
{
	ManagerCallLog::Record("InputMapper::CheckForChangedInputDevices");
	return {};
}
