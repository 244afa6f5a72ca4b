#include <gtest/gtest.h>

#include "DeviceInput.h"

TEST(DeviceInputNames, DevicesAndButtonsReadAsTheirTextForms)
{
	const std::pair<InputDevice, const char *> devices[] = {{DEVICE_KEYBOARD, "Key"},
		{static_cast<InputDevice>(DEVICE_JOY1 + 2), "Joy3"}, {static_cast<InputDevice>(32), "Joy32"},
		{DEVICE_MOUSE, "Mouse"}, {static_cast<InputDevice>(39), "Touch"}, {DEVICE_NONE, ""}};
	for (const auto &[device, text] : devices)
		EXPECT_EQ(InputDeviceToString(device), text) << device;

	const std::pair<DeviceButton, const char *> buttons[] = {{'a', "a"}, {'1', "1"}, {'A', "unknown"},
		{32, "space"}, {31, "unknown"}, {KEY_DEL, "delete"}, {KEY_ENTER, "enter"}, {KEY_F1, "F1"},
		{KEY_F1 + 15, "F16"}, {KEY_LCTRL, "left ctrl"}, {KEY_KP_C0, "KP 0"}, {KEY_KP_C9, "KP 9"},
		{KEY_KP_ENTER, "KP enter"}, {191, "unk 0"}, {510, "unk 319"}, {511, "unknown"}, {512, "Left1"},
		{535, "Aux4"}, {536, "B1"}, {567, "B32"}, {600, "Midi 0"}, {699, "Midi 99"}, {MOUSE_LEFT, "left mouse button"},
		{704, "unknown"}, {MOUSE_WHEELDOWN, "mousewheel down"}, {800, "touch 1"}, {809, "touch 10"},
		{820, "vbutton 0"}, {883, "vbutton 63"}};
	for (const auto &[button, text] : buttons)
		EXPECT_EQ(DeviceButtonToString(button), text) << button;
}
