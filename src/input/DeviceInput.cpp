#include "DeviceInput.h"

#include <map>

#include "RageUtil.h"
#include "lua.h"

namespace
{
	// DEVICE_NONE is the count of devices.
	const char *const InputDeviceNames[DEVICE_NONE] = {
		"Key", "Joy1", "Joy2", "Joy3", "Joy4", "Joy5", "Joy6", "Joy7", "Joy8", "Joy9", "Joy10", "Joy11", "Joy12",
		"Joy13", "Joy14", "Joy15", "Joy16", "Joy17", "Joy18", "Joy19", "Joy20", "Joy21", "Joy22", "Joy23", "Joy24",
		"Joy25", "Joy26", "Joy27", "Joy28", "Joy29", "Joy30", "Joy31", "Joy32", "Pump1", "Pump2", "Midi", "Mouse",
		"PIUIO", "PumpHID", "Touch"};

	// Buttons with a name of their own; every other text follows from its range.
	const std::map<DeviceButton, std::string> &ButtonNames()
	{
		static const std::map<DeviceButton, std::string> names = [] {
			std::map<DeviceButton, std::string> m = {{32, "space"}, {44, "comma"}, {46, "period"}, {58, "colon"},
				{92, "backslash"}, {127, "delete"}, {128, "backspace"}, {129, "tab"}, {130, "enter"}, {131, "pause"},
				{132, "escape"}, {149, "left ctrl"}, {150, "right ctrl"}, {151, "left shift"}, {152, "right shift"},
				{153, "left alt"}, {154, "right alt"}, {155, "left meta"}, {156, "right meta"}, {157, "left super"},
				{158, "right super"}, {159, "menu"}, {160, "function"}, {161, "num lock"}, {162, "scroll lock"},
				{163, "caps lock"}, {164, "prtsc"}, {165, "up"}, {166, "down"}, {167, "left"}, {168, "right"},
				{169, "insert"}, {170, "home"}, {171, "end"}, {172, "pgup"}, {173, "pgdn"}, {184, "KP /"},
				{185, "KP *"}, {186, "KP -"}, {187, "KP +"}, {188, "KP ."}, {189, "KP ="}, {190, "KP enter"},
				{700, "left mouse button"}, {701, "right mouse button"}, {702, "middle mouse button"},
				{707, "mousewheel up"}, {708, "mousewheel down"}};
			for (int i = 0; i < 16; ++i)
				m[KEY_F1 + i] = FormatString("F%d", i + 1);
			for (int i = 0; i < 10; ++i)
				m[KEY_KP_C0 + i] = FormatString("KP %d", i);
			const char *const joystick[] = {"Left1", "Right1", "Up1", "Down1", "Left2", "Right2", "Up2", "Down2",
				"Z-Up", "Z-Down", "R-Up", "R-Down", "R-Left", "R-Right", "ZR-Up", "ZR-Down", "H-Left", "H-Right",
				"H-Up", "H-Down", "Aux1", "Aux2", "Aux3", "Aux4"};
			for (int i = 0; i < 24; ++i)
				m[512 + i] = joystick[i];
			return m;
		}();
		return names;
	}
}

std::string InputDeviceToString(InputDevice device)
{
	if (device < 0 || device >= DEVICE_NONE)
		return std::string();
	return InputDeviceNames[device];
}

std::string DeviceButtonToString(DeviceButton button)
{
	const auto &names = ButtonNames();
	if (auto it = names.find(button); it != names.end())
		return it->second;
	// Letters arrive in lower case; the capitals have no text.
	if (button >= 33 && button <= 126 && !(button >= 'A' && button <= 'Z'))
		return std::string(1, static_cast<char>(button));
	if (button >= 191 && button <= 510)
		return FormatString("unk %i", button - 191);
	if (button >= 536 && button <= 567)
		return FormatString("B%i", button - 535);
	if (button >= 600 && button <= 699)
		return FormatString("Midi %d", button - 600);
	if (button >= 800 && button <= 809)
		return FormatString("touch %d", button - 799);
	if (button >= 820 && button <= 883)
		return FormatString("vbutton %d", button - 820);
	return "unknown";
}

namespace Enum
{
	template <>
	void Push<InputDevice>(lua_State *L, InputDevice iVal)
	{
		if (iVal < 0 || iVal >= DEVICE_NONE)
			lua_pushnil(L);
		else
			lua_pushstring(L, ("InputDevice_" + InputDeviceToString(iVal)).c_str());
	}

	template <>
	void Push<DeviceButton>(lua_State *L, DeviceButton iVal)
	{
		if (iVal < 0 || iVal >= NUM_DeviceButton)
			lua_pushnil(L);
		else
			lua_pushstring(L, ("DeviceButton_" + DeviceButtonToString(iVal)).c_str());
	}
}
