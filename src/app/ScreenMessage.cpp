#include "ScreenMessage.h"

#include <map>

namespace
{
	// Made on first use: other files register their messages from their own
	// static initialisers, in no defined order. Never emptied.
	std::map<std::string, ScreenMessage> &Registry()
	{
		static auto *pRegistry = new std::map<std::string, ScreenMessage>;
		return *pRegistry;
	}
}

ScreenMessage ScreenMessageFromName(const std::string &sName)
{
	return Registry().emplace(sName, sName).first->second;
}

std::string ScreenMessageToName(const ScreenMessage &sm)
{
	for (const auto &[sName, message] : Registry())
		if (message == sm)
			return sName;
	return std::string();
}

bool IsScreenMessageRegistered(const std::string &sName)
{
	return Registry().count(sName) != 0;
}

const ScreenMessage EmptyScreenMessage;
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
