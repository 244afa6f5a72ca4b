#include "InputFilter.h"

#include "ManagerCallLog.h"

InputFilter *INPUTFILTER = nullptr;

InputFilter::InputFilter()
{
	ManagerCallLog::Record("new InputFilter");
}

InputFilter::~InputFilter()
{
	ManagerCallLog::Record("delete InputFilter");
}

void InputFilter::Update(float fDeltaTime)
{
	ManagerCallLog::Record("InputFilter::Update");
}

void InputFilter::ResetAllDevices()
{
	ManagerCallLog::Record("InputFilter::ResetAllDevices");
}
