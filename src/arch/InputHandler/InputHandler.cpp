#include "InputHandler.h"

#include "InputFilter.h"

namespace
{
	// The character without modifiers: keypad keys type their digit or sign,
	// other keys above 126 type nothing.
	wchar_t PlainCharacter(DeviceButton button)
	{
		switch (button)
		{
		case KEY_KP_SLASH: return L'/';
		case KEY_KP_ASTERISK: return L'*';
		case KEY_KP_HYPHEN: return L'-';
		case KEY_KP_PLUS: return L'+';
		case KEY_KP_PERIOD: return L'.';
		case KEY_KP_EQUAL: return L'=';
		default: break;
		}
		if (button >= KEY_KP_C0 && button <= KEY_KP_C9)
			return static_cast<wchar_t>(L'0' + (button - KEY_KP_C0));
		if (button > 126)
			return 0;
		return static_cast<wchar_t>(button);
	}

	bool KeyHeld(DeviceButton button)
	{
		if (INPUTFILTER == nullptr)
			return false;
		DeviceInput di;
		di.device = DEVICE_KEYBOARD;
		di.button = button;
		return INPUTFILTER->IsBeingPressed(di);
	}

	// Latin-1 upper case: a to z, and 0xE0 to 0xFE except the division sign.
	wchar_t UpperLatin1(wchar_t c)
	{
		if (c >= L'a' && c <= L'z')
			return c - L'a' + L'A';
		if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
			return c - 0x20;
		return c;
	}

	// The shifted symbols of a US keyboard.
	wchar_t ShiftedSymbol(wchar_t c)
	{
		switch (c)
		{
		case L'\'': return L'"';
		case L',': return L'<';
		case L'-': return L'_';
		case L'.': return L'>';
		case L'/': return L'?';
		case L'0': return L')';
		case L'1': return L'!';
		case L'2': return L'@';
		case L'3': return L'#';
		case L'4': return L'$';
		case L'5': return L'%';
		case L'6': return L'^';
		case L'7': return L'&';
		case L'8': return L'*';
		case L'9': return L'(';
		case L';': return L':';
		case L'=': return L'+';
		case L'[': return L'{';
		case L'\\': return L'|';
		case L']': return L'}';
		case L'`': return L'~';
		default: return c;
		}
	}
}

wchar_t InputHandler::ButtonToChar(DeviceButton button, bool bUseCurrentKeyModifiers)
{
	const wchar_t c = PlainCharacter(button);
	if (!bUseCurrentKeyModifiers)
		return c;
	const bool bShift = KeyHeld(KEY_LSHIFT) || KeyHeld(KEY_RSHIFT);
	const bool bCtrl = KeyHeld(KEY_LCTRL) || KeyHeld(KEY_RCTRL);
	if (bCtrl || !bShift)
		return c;
	return ShiftedSymbol(UpperLatin1(c));
}
