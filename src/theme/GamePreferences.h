#pragma once
// Preferences that belong to no manager: the coin mode, who plays (autoplay)
// and the joystick axis fix of the event-device input driver.

#include "EnumHelper.h"
#include "GameConstantsAndTypes.h"
#include "Preference.h"

DECLARE_PREFERENCE_ENUM_TRAITS(CoinMode)
DECLARE_PREFERENCE_ENUM_TRAITS(PlayerController)

namespace GamePreferences
{
	extern Preference<CoinMode> m_CoinMode;
	extern Preference<PlayerController> m_AutoPlay;
	extern Preference<bool> m_AxisFix;
}
