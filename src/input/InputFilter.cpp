#include "InputFilter.h"

#include <algorithm>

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
	std::lock_guard<std::mutex> lock(m_Lock);
	while (!m_Held.empty())
	{
		InputEvent event;
		event.di = m_Held.back();
		event.di.level = 0;
		event.di.down = false;
		event.di.ts.Reset();
		event.type = IET_RELEASE;
		m_Held.pop_back();
		event.held = m_Held;
		m_Queue.push_back(event);
	}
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
	std::lock_guard<std::mutex> lock(m_Lock);
	const auto held = std::find_if(m_Held.begin(), m_Held.end(),
		[&di](const DeviceInput &h) { return h.IsSameButton(di); });
	const bool bWasDown = held != m_Held.end();
	if (di.down == bWasDown)
		return; // no change: a driver repeating its state
	if (di.down)
		m_Held.push_back(di);
	else
		m_Held.erase(held);
	InputEvent event;
	event.di = di;
	event.type = di.down ? IET_FIRST_PRESS : IET_RELEASE;
	event.held = m_Held;
	m_Queue.push_back(event);
}

void InputFilter::GetInputEvents(std::vector<InputEvent> &out)
{
	std::lock_guard<std::mutex> lock(m_Lock);
	out.insert(out.end(), m_Queue.begin(), m_Queue.end());
	m_Queue.clear();
}

bool InputFilter::IsBeingPressed(const DeviceInput &di, const std::vector<DeviceInput> *pHeld) const
{
	const auto same = [&di](const DeviceInput &h) { return h.IsSameButton(di); };
	if (pHeld != nullptr)
		return std::any_of(pHeld->begin(), pHeld->end(), same);
	std::lock_guard<std::mutex> lock(m_Lock);
	return std::any_of(m_Held.begin(), m_Held.end(), same);
}
