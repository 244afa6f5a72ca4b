#pragma once
// Screen messages: named events posted to screens, registered by name.
// A message is its name; two messages are equal when their texts are.

#include <string>

using ScreenMessage = std::string;

// The message of that name, registering the name when it is new. Never fails.
ScreenMessage ScreenMessageFromName(const std::string &sName);
// The name of the first registered entry (in name order) equal to the
// message; "" when none is. For log and checkpoint lines.
std::string ScreenMessageToName(const ScreenMessage &sm);
// Whether the name has been registered.
bool IsScreenMessageRegistered(const std::string &sName);

// Declares a screen message registered by the static initialiser of every
// source file that uses it.
#define AutoScreenMessage(x) static const ScreenMessage x = ScreenMessageFromName(#x)

// The empty text, never registered: "no message at all".
extern const ScreenMessage EmptyScreenMessage;
// The same empty message under its older name.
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
