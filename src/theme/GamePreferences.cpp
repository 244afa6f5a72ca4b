#include "GamePreferences.h"

Preference<CoinMode> GamePreferences::m_CoinMode("CoinMode", CoinMode_Home);
Preference<PlayerController> GamePreferences::m_AutoPlay("AutoPlay", PC_HUMAN);
Preference<bool> GamePreferences::m_AxisFix("AxisFix", false);
