#pragma once
// Screen messages: named notes posted to screens, registered by name.

#include <string>

// A screen message is its registered name; the empty message means none.
using ScreenMessage = std::string;

// The message, registering the name when it is new.
ScreenMessage ScreenMessageFromName(const std::string &sName);
// Whether the name has been registered.
bool IsScreenMessageRegistered(const std::string &sName);

// Declares a screen message registered by the static initialiser of every
// source file that uses it.
#define AutoScreenMessage(x) static const ScreenMessage x = ScreenMessageFromName(#x)

// The unregistered empty message: "no message" (no pop pending).
extern const ScreenMessage SM_Invalid;
extern const ScreenMessage SM_None;
extern const ScreenMessage SM_MenuTimer;
extern const ScreenMessage SM_DoneFadingIn;
extern const ScreenMessage SM_BeginFadingOut;
extern const ScreenMessage SM_GoToNextScreen;
extern const ScreenMessage SM_GoToPrevScreen;
extern const ScreenMessage SM_GainFocus;
extern const ScreenMessage SM_LoseFocus;
extern const ScreenMessage SM_Pause;
extern const ScreenMessage SM_Success;
extern const ScreenMessage SM_Failure;
