#include "GlobalInput.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "lua.h"
#include "lauxlib.h"

#include "ArchHooks.h"
#include "Bookkeeper.h"
#include "CodeDetector.h"
#include "CoinInputHandler.h"
#include "CryptManager.h"
#include "DateTime.h"
#include "EnumHelper.h"
#include "GameLoop.h"
#include "GameState.h"
#include "Game.h"
#include "InputFilter.h"
#include "InputMapper.h"
#include "InputQueue.h"
#include "LightsManager.h"
#include "LocalizedString.h"
#include "LuaHelpers.h"
#include "LuaManager.h"
#include "MemoryCardManager.h"
#include "MessageManager.h"
#include "NetworkManager.h"
#include "NoteSkinManager.h"
#include "OnlineManager.h"
#include "PreferenceAccess.h"
#include "ProfileManager.h"
#include "RageDisplay.h"
#include "RageLog.h"
#include "RageTextureManager.h"
#include "RageTimer.h"
#include "RageUtil.h"
#include "ScreenManager.h"
#include "ThemeManager.h"
#include "TouchControls.h"
#include "VideoModes.h"

namespace
{
	// Made at first use, so that it exists only where it is shown.
	const LocalizedString &SERVICE_SWITCH_PRESSED()
	{
		static const LocalizedString s("Tarvoline", "Service switch pressed");
		return s;
	}

	int CoinsPerCredit()
	{
		// An edited preference file may hold 0 or less: such a value counts as 1,
		// as in the coin input handler.
		return std::max(PreferenceAccess::GetInt("CoinsPerCredit", 1), 1);
	}
}

namespace
{
	const LocalizedString &THEME_STRING(const char *szName)
	{
		// Made at first use, one per text.
		static std::map<std::string, LocalizedString> strings;
		auto it = strings.find(szName);
		if (it == strings.end())
			it = strings.emplace(szName, LocalizedString("ThemeManager", szName)).first;
		return it->second;
	}

	// Looked at once per process: input scripts drive the game without focus.
	bool InputScriptRunning()
	{
		static const bool bSet = std::getenv("QV_INPUT_SCRIPT") != nullptr;
		return bSet;
	}

	bool HeldIn(const std::vector<DeviceInput> &held, DeviceButton a, DeviceButton b)
	{
		return std::any_of(held.begin(), held.end(), [a, b](const DeviceInput &di) {
			return di.device == DEVICE_KEYBOARD && (di.button == a || di.button == b);
		});
	}

	bool HeldNow(DeviceButton a, DeviceButton b)
	{
		if (INPUTFILTER == nullptr)
			return false;
		DeviceInput di;
		di.device = DEVICE_KEYBOARD;
		di.button = a;
		if (INPUTFILTER->IsBeingPressed(di))
			return true;
		di.button = b;
		return INPUTFILTER->IsBeingPressed(di);
	}

	void RefreshNoteSkinsAndCodes()
	{
		if (NOTESKIN != nullptr && GAMESTATE != nullptr && GAMESTATE->HasCurrentGame())
			NOTESKIN->RefreshNoteSkinData(GAMESTATE->GetCurrentGame()->m_szName);
		CodeDetector::RefreshCacheItems("");
	}

	// The developer and operator keys; true when the key was one of them.
	bool HandleGlobalKeys(const MappedInput &input)
	{
		if (input.DeviceI.device != DEVICE_KEYBOARD)
			return false;
		const bool bShift = HeldIn(input.InputList, KEY_LSHIFT, KEY_RSHIFT);
		const bool bCtrl = HeldIn(input.InputList, KEY_LCTRL, KEY_RCTRL);
		const bool bAlt = HeldIn(input.InputList, KEY_LALT, KEY_RALT);
		switch (input.DeviceI.button)
		{
		case KEY_F2:
			if (bCtrl && bShift)
			{
				THEME->ReloadMetrics();
				SCREENMAN->ReloadOverlayScreens();
				SCREENMAN->SystemMessage(THEME_STRING("Reloaded overlay screens").GetValue());
			}
			else if (bCtrl)
			{
				if (NETWORKMAN != nullptr)
					NETWORKMAN->ClearJobs();
				THEME->RunThemeScripts();
				SCREENMAN->SystemMessage(THEME_STRING("Reloaded scripts").GetValue());
			}
			else if (bShift)
			{
				THEME->ReloadMetrics();
				RefreshNoteSkinsAndCodes();
				SCREENMAN->SystemMessage(THEME_STRING("Reloaded metrics").GetValue());
			}
			else
			{
				THEME->ReloadMetrics();
				if (TEXTUREMAN != nullptr)
					TEXTUREMAN->ReloadTextures();
				RefreshNoteSkinsAndCodes();
				SCREENMAN->SystemMessage(THEME_STRING("Reloaded metrics and textures").GetValue());
			}
			return true;
		case KEY_PAUSE:
			if (MESSAGEMAN != nullptr)
				MESSAGEMAN->Broadcast("ToggleConsoleDisplay");
			return true;
		case KEY_F4:
			if (!bAlt)
				return false;
			QuitRequested = true;
			return true;
		case 'f':
			if (ONLINE == nullptr)
				return false;
			if (bCtrl && bShift)
				ONLINE->RequestFeedback();
			return true;
		case KEY_PRTSC:
		{
			if (bAlt)
				return false;
			const bool bCompress = !HeldNow(KEY_LSHIFT, KEY_RSHIFT);
			RageTimer timer;
			timer.Reset();
			SaveScreenshot("Screenshots/", bCompress, false, "", "");
			LOG->LogTrace("Screenshot took %f seconds.", timer.SecondsAgo());
			return true;
		}
		case KEY_ENTER:
			if (!bAlt)
				return false;
			ArchHooks::RequestWindowToggle();
			return true;
		default:
			return false;
		}
	}

	MappedInput MapInputEvent(const InputEvent &event)
	{
		MappedInput input;
		input.DeviceI = event.di;
		input.type = event.type;
		input.InputList = event.held;
		INPUTMAPPER->DeviceToGame(event.di, input.GameI);
		if (event.di.device >= DEVICE_JOY1 && event.di.device < DEVICE_JOY1 + NUM_JOYSTICKS)
		{
			// Every joystick maps as the first one; its number picks the slot.
			DeviceInput first = event.di;
			first.device = DEVICE_JOY1;
			GameInput gi;
			if (INPUTMAPPER->DeviceToGame(first, gi))
			{
				if (GAMESTATE != nullptr && GAMESTATE->m_bMultiplayer)
					input.GameI = gi;
				input.mp = INPUTMAPPER->DeviceToMultiPlayer(event.di);
				ASSERT(input.mp >= 0 && input.mp < NUM_MultiPlayer);
			}
		}
		if (input.GameI.IsValid())
		{
			input.MenuI = INPUTMAPPER->MenuButtonOf(input.GameI.button);
			input.pn = INPUTMAPPER->ApplyPlayerOverride(input.GameI.controller);
		}
		return input;
	}

	void DeliverInput(MappedInput input)
	{
		if (INPUTQUEUE != nullptr)
			INPUTQUEUE->RememberInput(input);
		if (input.type == IET_FIRST_PRESS && input.MenuI != GameButtonType_None)
			for (int iButton = 0; iButton <= 30; ++iButton)
				if (iButton != input.MenuI)
					INPUTMAPPER->ResetMenuButtonRepeat(input.pn, iButton);
		if (HandleGlobalInputs(input))
			return;
		if (GAMESTATE != nullptr && GAMESTATE->IsEventMode() &&
			CodeDetector::EnteredCode(input.GameI.controller, "BackInEventMode"))
			input.MenuI = GAME_BUTTON_BACK;
		SCREENMAN->Input(input);
	}
}

void HandleInputEvents(float fDeltaTime)
{
	if (TOUCHCONTROLS != nullptr)
		TOUCHCONTROLS->Update(fDeltaTime);
	if (INPUTFILTER == nullptr)
		return;
	INPUTFILTER->Update(fDeltaTime);
	// The new top screen has not updated once: the events wait in the filter.
	if (SCREENMAN != nullptr)
		if (Screen *pTop = SCREENMAN->GetTopScreen(); pTop != nullptr && pTop->IsFirstUpdate())
			return;

	std::vector<InputEvent> events;
	INPUTFILTER->GetInputEvents(events);
	const bool bFocus = HOOKS == nullptr || HOOKS->AppHasFocus();
	if (!bFocus && !InputScriptRunning())
		return;
	if (!events.empty())
		GameLoop::ResetIdleTimer();
	if (INPUTMAPPER != nullptr && SCREENMAN != nullptr)
		for (const InputEvent &event : events)
			DeliverInput(MapInputEvent(event));

	if (ArchHooks::TakeWindowToggleRequest())
	{
		PreferenceAccess::Set("Windowed", !PreferenceAccess::GetBool("Windowed", true));
		ApplyVideoPreferences();
	}
}

bool HandleGlobalInputs(const MappedInput &input)
{
	if (input.type != IET_FIRST_PRESS)
		return false;
	switch (input.MenuI)
	{
	case GAME_BUTTON_COIN:
		if (GAMESTATE == nullptr || !GAMESTATE->IsEditing())
		{
			if (COININPUTHANDLER->IsInCoinTest())
			{
				if (MESSAGEMAN != nullptr)
					MESSAGEMAN->Broadcast("TestInsertCoin");
				return true;
			}
			COININPUTHANDLER->CoinPulse();
			return false;
		}
		LOG->LogTrace("Ignored coin insertion (editing)");
		break;
	case GAME_BUTTON_OPERATOR:
		if (!SCREENMAN->AllowOperatorMenuButton())
			return true;
		SCREENMAN->SystemMessage(SERVICE_SWITCH_PRESSED().GetValue());
		GameLoop::SavePendingProfiles();
		SCREENMAN->PopAllScreens();
		GAMESTATE->Reset();
		if (ONLINE != nullptr)
			ONLINE->m_bServiceSwitchPressed = true;
		SCREENMAN->SetNewScreen(THEME->GetMetric("Common", "OperatorMenuScreen"));
		return true;
	default:
		break;
	}
	return HandleGlobalKeys(input);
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
	if (GAMESTATE == nullptr)
		return;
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
	if (PreferenceAccess::GetBool("AutoJoin") && GAMESTATE->GetNumSidesJoined() > 0 && GAMESTATE->AutoJoinPlayers() &&
		SCREENMAN != nullptr)
		SCREENMAN->PlayStartSound();
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast("CoinInserted");
}

void InsertCredit()
{
	InsertCoin(CoinsPerCredit(), false);
}

void ClearCoins()
{
	if (GAMESTATE == nullptr)
		return;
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
		PlayerNumber pn = PlayerNumber_Invalid;
		Enum::Check<PlayerNumber>(L, 1, pn);
		const bool bCompress = lua_toboolean(L, 2) != 0;
		const bool bSign = lua_toboolean(L, 3) != 0;
		const std::string sPrefix = lua_isnoneornil(L, 4) ? std::string() : luaL_checkstring(L, 4);
		const std::string sSuffix = lua_isnoneornil(L, 5) ? std::string() : luaL_checkstring(L, 5);

		std::string sFolder = "Screenshots/";
		bool bCard = false;
		if (pn != PlayerNumber_Invalid && PROFILEMAN != nullptr)
		{
			sFolder = PROFILEMAN->GetProfileDir(pn) + "Screenshots/";
			bCard = PROFILEMAN->ProfileWasLoadedFromMemoryCard(pn) && MEMCARDMAN != nullptr;
		}
		if (bCard)
			MEMCARDMAN->MountCard(pn, 15);
		const std::string sName = SaveScreenshot(sFolder, bCompress, bSign, sPrefix, sSuffix);
		if (bCard)
			MEMCARDMAN->UnmountCard(pn, 10);
		lua_pushboolean(L, !sName.empty());
		LuaPushString(L, sFolder + sName);
		return 2;
	}

	void RegisterGlobalInputFunctions(lua_State *L)
	{
		lua_register(L, "SaveScreenshot", LuaSaveScreenshot);
	}
}

REGISTER_WITH_LUA_FUNCTION(RegisterGlobalInputFunctions)
