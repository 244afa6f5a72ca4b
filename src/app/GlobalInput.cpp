#include "GlobalInput.h"

#include <algorithm>
#include <cstdlib>

#include "lua.h"
#include "lauxlib.h"

#include "ArchHooks.h"
#include "Bookkeeper.h"
#include "CryptManager.h"
#include "DateTime.h"
#include "GameLoop.h"
#include "GameState.h"
#include "InputFilter.h"
#include "LightsManager.h"
#include "LocalizedString.h"
#include "LuaManager.h"
#include "MessageManager.h"
#include "OnlineManager.h"
#include "PreferenceAccess.h"
#include "RageDisplay.h"
#include "RageLog.h"
#include "RageTimer.h"
#include "RageUtil.h"
#include "ScreenManager.h"
#include "ThemeManager.h"
#include "TouchControls.h"

namespace
{
	LocalizedString SERVICE_SWITCH_PRESSED("Tarvoline", "Service switch pressed");

	int CoinsPerCredit()
	{
		// An edited preference file may hold 0 or less: such a value counts as 1,
		// as in the coin input handler.
		return std::max(PreferenceAccess::GetInt("CoinsPerCredit", 1), 1);
	}
}

void HandleInputEvents(float fDeltaTime)
{
	if (TOUCHCONTROLS != nullptr)
		TOUCHCONTROLS->Update(fDeltaTime);
	if (INPUTFILTER != nullptr)
		INPUTFILTER->Update(fDeltaTime);
	if (SCREENMAN != nullptr)
		if (Screen *pTop = SCREENMAN->GetTopScreen(); pTop != nullptr && pTop->IsFirstUpdate())
			return;
	// The input filter queues no events until the input drivers arrive.
}

bool HandleGlobalInputs(const MappedInput &input)
{
	if (input.type != IET_FIRST_PRESS)
		return false;
	switch (input.MenuI)
	{
	case GAME_BUTTON_COIN:
		if (GAMESTATE != nullptr && GAMESTATE->IsEditing())
		{
			LOG->LogTrace("Ignored coin insertion (editing)");
			return false;
		}
		InsertCoin(1, true);
		return false;
	case GAME_BUTTON_OPERATOR:
		if (!SCREENMAN->AllowOperatorMenuButton())
			return true;
		SCREENMAN->SystemMessage(SERVICE_SWITCH_PRESSED.GetValue());
		GameLoop::SavePendingProfiles();
		SCREENMAN->PopAllScreens();
		GAMESTATE->Reset();
		if (ONLINE != nullptr)
			ONLINE->m_bServiceSwitchPressed = true;
		SCREENMAN->SetNewScreen(THEME->GetMetric("Common", "OperatorMenuScreen"));
		return true;
	default:
		return false;
	}
}

std::string ScreenshotFileName(const DateTime &when, bool bCompress, const std::string &sPrefix,
	const std::string &sSuffix)
{
	std::string sName = sPrefix + when.ToString() + sSuffix;
	std::string sOut;
	for (char c : sName)
	{
		// Prefix and suffix can come from Lua: no separator may lead out of the folder.
		if (c == ' ' || c == '/' || c == '\\')
			sOut += '_';
		else if (c != ':')
			sOut += c;
	}
	return sOut + "." + (bCompress ? "jpg" : "png");
}

std::string SaveScreenshot(const std::string &sFolder, bool bCompress, bool bSign, const std::string &sPrefix,
	const std::string &sSuffix)
{
	const std::string sName = ScreenshotFileName(DateTime::Now(), bCompress, sPrefix, sSuffix);
	const std::string sPath = sFolder + sName;
	if (DISPLAY == nullptr || !DISPLAY->SaveScreenshot(sPath, bCompress ? 3 : 1))
	{
		if (SCREENMAN != nullptr)
			SCREENMAN->PlayInvalidSound();
		return std::string();
	}
	if (SCREENMAN != nullptr)
		SCREENMAN->PlayScreenshotSound();
	if (bSign && PreferenceAccess::GetBool("SignProfileData") && CRYPTMAN != nullptr)
		CRYPTMAN->SignFileToFile(sPath, "");
	return sName;
}

void InsertCoin(int iNumCoins, bool bCounted)
{
	if (bCounted)
	{
		if (LIGHTSMAN != nullptr)
			++LIGHTSMAN->m_iQueuedCoinCounterPulses;
		if (BOOKKEEPER != nullptr)
			BOOKKEEPER->CoinsInserted(std::clamp(PreferenceAccess::GetInt("Coin1Label", 0), 0, 4));
	}
	const int iCoinsPerCredit = CoinsPerCredit();
	const int iMaxCredits = PreferenceAccess::GetInt("MaxNumCredits", 20);
	const int iOld = GAMESTATE->GetCoins();
	int iCoins = iOld;
	if (iOld + iNumCoins >= 0)
		iCoins = iOld + iNumCoins;
	if (iCoins / iCoinsPerCredit >= iMaxCredits)
		iCoins = iCoinsPerCredit * iMaxCredits;
	if (iCoins != iOld)
		GAMESTATE->SetCoins(iCoins);
	LOG->LogTrace("%i coins inserted, %i needed to play", iCoins, iCoinsPerCredit);
	if (BOOKKEEPER != nullptr)
		BOOKKEEPER->SaveCoinCount(iCoins);
	if (iNumCoins > 0 && SCREENMAN != nullptr)
	{
		if (iCoins == iOld)
			SCREENMAN->PlayInvalidSound();
		else
			SCREENMAN->PlayCoinSound();
	}
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast("CoinInserted");
}

void InsertCredit()
{
	InsertCoin(CoinsPerCredit(), false);
}

void ClearCoins()
{
	LOG->LogTrace("%i coins cleared", GAMESTATE->GetCoins());
	GAMESTATE->SetCoins(0);
	if (SCREENMAN != nullptr)
		SCREENMAN->PlayInvalidSound();
	if (BOOKKEEPER != nullptr)
		BOOKKEEPER->SaveCoinCount(0);
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast("CoinInserted");
}

namespace
{
	// SaveScreenshot([player], [compress], [sign], [prefix], [suffix]) -> written, path
	int LuaSaveScreenshot(lua_State *L)
	{
		const bool bCompress = lua_toboolean(L, 2) != 0;
		const bool bSign = lua_toboolean(L, 3) != 0;
		const std::string sPrefix = lua_isnoneornil(L, 4) ? std::string() : luaL_checkstring(L, 4);
		const std::string sSuffix = lua_isnoneornil(L, 5) ? std::string() : luaL_checkstring(L, 5);
		const std::string sFolder = "Screenshots/";
		const std::string sName = SaveScreenshot(sFolder, bCompress, bSign, sPrefix, sSuffix);
		lua_pushboolean(L, !sName.empty());
		lua_pushstring(L, (sFolder + sName).c_str());
		return 2;
	}

	void RegisterGlobalInputFunctions(lua_State *L)
	{
		lua_register(L, "SaveScreenshot", LuaSaveScreenshot);
	}
}

REGISTER_WITH_LUA_FUNCTION(RegisterGlobalInputFunctions)
