// Characters of keys through the input manager and its keyboard driver, with
// the modifier keys held in the input filter.

#include <gtest/gtest.h>

#include <initializer_list>

#include "InputFilter.h"
#include "InputHandler.h"
#include "RageInput.h"

namespace
{
	DeviceInput Key(DeviceButton button, bool bDown = true)
	{
		DeviceInput di;
		di.device = DEVICE_KEYBOARD;
		di.button = button;
		di.down = bDown;
		di.level = bDown ? 1.0f : 0.0f;
		return di;
	}

	class RageInputChars : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			INPUTFILTER = new InputFilter;
			INPUTMAN = new RageInput;
		}
		void TearDown() override
		{
			delete INPUTMAN;
			INPUTMAN = nullptr;
			delete INPUTFILTER;
			INPUTFILTER = nullptr;
		}
		static void Hold(std::initializer_list<DeviceButton> buttons, bool bDown = true)
		{
			for (DeviceButton b : buttons)
				INPUTFILTER->ButtonPressed(Key(b, bDown));
		}
		static wchar_t Char(DeviceButton button, bool bModifiers = true)
		{
			return INPUTMAN->ButtonToChar(Key(button), bModifiers);
		}
	};
}

TEST_F(RageInputChars, KeysTypeTheirCharacterShiftedOnlyWithoutCtrl)
{
	struct Case
	{
		std::initializer_list<DeviceButton> held;
		DeviceButton button;
		bool bModifiers;
		wchar_t expected;
	} cases[] = {
		{{}, 'a', true, L'a'},
		{{KEY_LSHIFT}, 'a', true, L'A'},
		{{KEY_RSHIFT}, 'z', true, L'Z'},
		{{KEY_LSHIFT, KEY_RCTRL}, 'a', true, L'a'},
		{{KEY_LSHIFT}, 'a', false, L'a'},
		{{KEY_LSHIFT}, '2', true, L'@'},
		{{KEY_LSHIFT}, KEY_KP_C0 + 2, true, L'@'},
		{{}, KEY_KP_C0 + 2, true, L'2'},
		{{}, KEY_KP_SLASH, true, L'/'},
		{{KEY_RSHIFT}, '\'', true, L'"'},
		{{KEY_RSHIFT}, '`', true, L'~'},
		{{KEY_RSHIFT}, '[', true, L'{'},
		{{}, ' ', true, L' '},
		{{}, KEY_KP_ENTER, true, 0},
		{{KEY_LSHIFT}, KEY_KP_ENTER, true, 0},
		{{}, KEY_F1, true, 0},
		{{}, KEY_DEL, true, 0},
	};
	for (const Case &c : cases)
	{
		Hold(c.held);
		EXPECT_EQ(Char(c.button, c.bModifiers), c.expected) << "button " << c.button;
		Hold(c.held, false);
	}
}

TEST_F(RageInputChars, DevicesWithoutADriverTypeNothing)
{
	DeviceInput di = Key('a');
	di.device = DEVICE_JOY1;
	EXPECT_EQ(INPUTMAN->ButtonToChar(di, false), 0);
	EXPECT_EQ(INPUTMAN->GetHandlerForDevice(DEVICE_MOUSE), nullptr);
	EXPECT_NE(INPUTMAN->GetHandlerForDevice(DEVICE_KEYBOARD), nullptr);
}

TEST_F(RageInputChars, ALaterDriverTakesOverItsDevices)
{
	class ShoutingKeyboard : public InputHandler
	{
	public:
		void ListDevices(std::vector<InputDeviceInfo> &out) override { out.push_back({DEVICE_KEYBOARD, "Keyboard"}); }
		wchar_t ButtonToChar(DeviceButton, bool) override { return L'!'; }
	};
	INPUTMAN->AddHandler(new ShoutingKeyboard);
	EXPECT_EQ(Char('a'), L'!');
}

TEST(RageInputCharsNoFilter, WithoutAnInputFilterNoModifierIsHeld)
{
	RageInput input;
	EXPECT_EQ(input.ButtonToChar(Key('a'), true), L'a');
}
