#pragma once
// Screen messages: names registered once and delivered to screens. A
// message is its registered name.

#include <string>

using ScreenMessage = std::string;

// The message registered under the name, registering it when new.
ScreenMessage ScreenMessageFromName(const std::string &name);
// Whether the name has been registered.
bool IsScreenMessageRegistered(const std::string &name);

// Declares a screen message registered by the static initialiser of every
// source file that uses it.
#define AutoScreenMessage(x) static const ScreenMessage x = ScreenMessageFromName(#x)
