#include "RageInput.h"

#include "InputHandler.h"
#include "ManagerCallLog.h"
#include "RageException.h"

RageInput *INPUTMAN = nullptr;

namespace
{
	// Stands in for the keyboard driver: it reports the keyboard and keeps
	// the base driver's characters.
	class KeyboardStandIn : public InputHandler
	{
	public:
		void ListDevices(std::vector<InputDeviceInfo> &out) override
		{
			out.push_back({DEVICE_KEYBOARD, "Keyboard"});
		}
	};
}

RageInput::RageInput()
{
	ManagerCallLog::Record("new RageInput");
	AddHandler(new KeyboardStandIn);
}

RageInput::~RageInput()
{
	ManagerCallLog::Record("delete RageInput");
	m_DeviceOwners.clear();
	m_pDrivers.clear();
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

void RageInput::AddHandler(InputHandler *pHandler)
{
	ASSERT(pHandler != nullptr);
	m_pDrivers.emplace_back(pHandler);
	std::vector<InputDeviceInfo> devices;
	pHandler->ListDevices(devices);
	for (const InputDeviceInfo &info : devices)
		m_DeviceOwners[info.id] = pHandler;
}

InputHandler *RageInput::GetHandlerForDevice(InputDevice device) const
{
	const auto it = m_DeviceOwners.find(device);
	return it != m_DeviceOwners.end() ? it->second : nullptr;
}

wchar_t RageInput::ButtonToChar(const DeviceInput &di, bool bUseCurrentKeyModifiers)
{
	InputHandler *pHandler = GetHandlerForDevice(di.device);
	return pHandler != nullptr ? pHandler->ButtonToChar(di.button, bUseCurrentKeyModifiers) : 0;
}
