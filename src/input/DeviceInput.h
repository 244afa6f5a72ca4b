#pragma once
// One change of one raw input. Least form: the fields the input road reads.

#include <string>

#include "RageTimer.h"

struct lua_State;

enum InputDevice
{
	DEVICE_KEYBOARD = 0,
	DEVICE_JOY1,
	NUM_JOYSTICKS = 32,
	DEVICE_MOUSE = 36,
	DEVICE_NONE = 40
};

// A button, key or axis half of a device; -1 for none.
using DeviceButton = int;
// Keys up to 126 are their ASCII codes ("space" is 32).
constexpr DeviceButton KEY_DEL = 127;
constexpr DeviceButton KEY_BACK = 128;
constexpr DeviceButton KEY_ENTER = 130;
constexpr DeviceButton KEY_PAUSE = 131;
// F1 to F16 in a row.
constexpr DeviceButton KEY_F1 = 133;
constexpr DeviceButton KEY_F2 = KEY_F1 + 1;
constexpr DeviceButton KEY_F4 = KEY_F1 + 3;
constexpr DeviceButton KEY_F12 = KEY_F1 + 11;
constexpr DeviceButton KEY_LCTRL = 149;
constexpr DeviceButton KEY_RCTRL = 150;
constexpr DeviceButton KEY_LSHIFT = 151;
constexpr DeviceButton KEY_RSHIFT = 152;
constexpr DeviceButton KEY_LALT = 153;
constexpr DeviceButton KEY_RALT = 154;
constexpr DeviceButton KEY_PRTSC = 164;
constexpr DeviceButton KEY_LEFT = 167;
constexpr DeviceButton KEY_RIGHT = 168;
// The keypad: "KP 0" to "KP 9" in a row, then "KP /", "KP *", "KP -", "KP +",
// "KP .", "KP =" and "KP enter".
constexpr DeviceButton KEY_KP_C0 = 174;
constexpr DeviceButton KEY_KP_C9 = 183;
constexpr DeviceButton KEY_KP_SLASH = 184;
constexpr DeviceButton KEY_KP_ASTERISK = 185;
constexpr DeviceButton KEY_KP_HYPHEN = 186;
constexpr DeviceButton KEY_KP_PLUS = 187;
constexpr DeviceButton KEY_KP_PERIOD = 188;
constexpr DeviceButton KEY_KP_EQUAL = 189;
constexpr DeviceButton KEY_KP_ENTER = 190;
constexpr DeviceButton MOUSE_LEFT = 700;
constexpr DeviceButton MOUSE_RIGHT = 701;
constexpr DeviceButton MOUSE_MIDDLE = 702;
constexpr DeviceButton MOUSE_WHEELUP = 707;
constexpr DeviceButton MOUSE_WHEELDOWN = 708;
// Buttons are 0 to NUM_DeviceButton - 1.
constexpr DeviceButton NUM_DeviceButton = 884;

// "Key", "Joy1" ... "Touch"; the empty text for DEVICE_NONE and values past it.
std::string InputDeviceToString(InputDevice device);
// "a", "left ctrl", "B3", "Midi 12", "unk 5" ...; "unknown" for values without a text.
std::string DeviceButtonToString(DeviceButton button);

// Lua forms of devices and buttons: the enumeration name, an underscore and the
// text ("InputDevice_Key", "DeviceButton_left ctrl"); nil for none.
namespace Enum
{
template <typename T>
void Push(lua_State *L, T iVal);
template <>
void Push<InputDevice>(lua_State *L, InputDevice iVal);
// DeviceButton is an int, so this is the push of every int given to Enum::Push.
template <>
void Push<DeviceButton>(lua_State *L, DeviceButton iVal);
} // namespace Enum

struct DeviceInput
{
	InputDevice device = DEVICE_NONE;
	DeviceButton button = -1;
	float level = 0;
	int z = 0;
	bool down = false;
	RageTimer ts;

	// The same device and button; level, time and the rest do not count.
	bool IsSameButton(const DeviceInput &other) const { return device == other.device && button == other.button; }
};
