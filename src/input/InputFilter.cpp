#include "InputFilter.h"

#include "ManagerCallLog.h"
#include "RageUtil.h"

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

void InputFilter::SetRepeatRate(float fRepeatsPerSecond)
{
	ManagerCallLog::Record(FormatString("InputFilter::SetRepeatRate %g", fRepeatsPerSecond));
}

void InputFilter::SetRepeatDelay(float fSeconds)
{
	ManagerCallLog::Record(FormatString("InputFilter::SetRepeatDelay %g", fSeconds));
}

void InputFilter::ResetRepeatRate()
{
	ManagerCallLog::Record("InputFilter::ResetRepeatRate");
}

void InputFilter::ButtonPressed(const DeviceInput &di)
{
	ManagerCallLog::Record(FormatString("InputFilter::ButtonPressed %d %d %g", static_cast<int>(di.device), di.button, di.level));
}
