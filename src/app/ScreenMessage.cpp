#include "ScreenMessage.h"

#include <set>

namespace
{
	// Made on first use: other files register their messages from their own
	// static initialisers, in no defined order.
	std::set<std::string> &RegisteredNames()
	{
		static std::set<std::string> names;
		return names;
	}
}

ScreenMessage ScreenMessageFromName(const std::string &sName)
{
	RegisteredNames().insert(sName);
	return sName;
}

bool IsScreenMessageRegistered(const std::string &sName)
{
	return RegisteredNames().count(sName) != 0;
}

const ScreenMessage SM_Invalid;
const ScreenMessage SM_None = ScreenMessageFromName("SM_None");
const ScreenMessage SM_MenuTimer = ScreenMessageFromName("SM_MenuTimer");
const ScreenMessage SM_DoneFadingIn = ScreenMessageFromName("SM_DoneFadingIn");
const ScreenMessage SM_BeginFadingOut = ScreenMessageFromName("SM_BeginFadingOut");
const ScreenMessage SM_GoToNextScreen = ScreenMessageFromName("SM_GoToNextScreen");
const ScreenMessage SM_GoToPrevScreen = ScreenMessageFromName("SM_GoToPrevScreen");
const ScreenMessage SM_GainFocus = ScreenMessageFromName("SM_GainFocus");
const ScreenMessage SM_LoseFocus = ScreenMessageFromName("SM_LoseFocus");
const ScreenMessage SM_Pause = ScreenMessageFromName("SM_Pause");
const ScreenMessage SM_Success = ScreenMessageFromName("SM_Success");
const ScreenMessage SM_Failure = ScreenMessageFromName("SM_Failure");
