#include "ScreenPrompt.h"

#include "ScreenManager.h"

namespace
{
	// The texts of the next prompt, set before it is shown.
	std::string g_sText;
	std::string g_sAnswer1;
	std::string g_sAnswer2;
}

REGISTER_SCREEN_CLASS(ScreenPrompt);
