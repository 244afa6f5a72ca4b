#include "ScreenWithMenuElements.h"

#include <algorithm>
#include <cctype>

#include "lua.h"
#include "lauxlib.h"

#include "ActorUtil.h"
#include "GameConstantsAndTypes.h"
#include "GameSoundManager.h"
#include "GameState.h"
#include "LuaBinding.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "MemoryCardDisplay.h"
#include "MenuTimer.h"
#include "MessageManager.h"
#include "Preference.h"
#include "PreferenceAccess.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "RageUtil_FileHelpers.h"
#include "ScreenManager.h"
#include "ThemeManager.h"

REGISTER_SCREEN_CLASS(ScreenWithMenuElements);
REGISTER_SCREEN_CLASS(ScreenWithMenuElementsSimple);

namespace
{
	enum class MusicFileKind
	{
		Sound,
		Lua,
		Other
	};
	// By the lower-cased extension.
	MusicFileKind GetMusicFileKind(const std::string &sPath)
	{
		const size_t iDot = sPath.find_last_of('.');
		std::string sExt = iDot == std::string::npos ? std::string() : sPath.substr(iDot + 1);
		for (char &c : sExt)
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		if (sExt == "lua")
			return MusicFileKind::Lua;
		static const char *const SoundExtensions[] = {"mp3", "oga", "ogg", "wav"};
		for (const char *szExt : SoundExtensions)
			if (sExt == szExt)
				return MusicFileKind::Sound;
		return MusicFileKind::Other;
	}

	// The "MenuTimer" preference; on when no such preference exists.
	bool MenuTimerPreference()
	{
		const IPreference *pPref = IPreference::FindByName("MenuTimer");
		return pPref == nullptr || pPref->ToString() != "0";
	}
}

ScreenWithMenuElements::~ScreenWithMenuElements()
{
	delete m_MenuTimer;
	for (MemoryCardDisplay *&p : m_MemoryCardDisplay)
	{
		delete p;
		p = nullptr;
	}
	for (Actor *p : m_vDecorations)
		delete p;
}

void ScreenWithMenuElements::Init()
{
	const std::string &sGroup = GetName();
	PLAY_MUSIC = MetricB("PlayMusic");
	MUSIC_ALIGN_BEAT = MetricB("MusicAlignBeat");
	DELAY_MUSIC_SECONDS = MetricF("DelayMusicSeconds");
	CANCEL_TRANSITIONS_OUT = MetricB("CancelTransitionsOut");
	TIMER_SECONDS = MetricF("TimerSeconds", -1);
	TIMER_METRICS_GROUP = MetricText("TimerMetricsGroup");
	PRESS_START_ON_MENU_TIMER = MetricB("PressStartOnMenuTimer");

	Screen::Init();

	ASSERT(this->GetChildren().empty());

	if (MetricB("MemoryCardIcons"))
	{
		for (int p = 0; p < NUM_PlayerNumber; ++p)
		{
			ASSERT(m_MemoryCardDisplay[p] == nullptr);
			m_MemoryCardDisplay[p] = new MemoryCardDisplay;
			m_MemoryCardDisplay[p]->Load(static_cast<PlayerNumber>(p));
			m_MemoryCardDisplay[p]->SetName(FormatString("MemoryCardDisplayP%d", p + 1));
			ActorUtil::LoadCommandsFromMetrics(*m_MemoryCardDisplay[p], sGroup);
			ActorUtil::SetXYFromMetrics(*m_MemoryCardDisplay[p], sGroup);
			AddChild(m_MemoryCardDisplay[p]);
		}
	}

	const std::string sTimerMode = MetricText("MenuTimerMode");
	m_bForceTimer = MetricB("ForceTimer") || sTimerMode == "AlwaysOn" || sTimerMode == "AlwaysOnStealth";

	if (TIMER_SECONDS != -1.0f)
	{
		ASSERT(m_MenuTimer == nullptr);
		m_MenuTimer = new MenuTimer;
		m_MenuTimer->Load(TIMER_METRICS_GROUP);
		m_MenuTimer->SetName("Timer");
		if (MetricB("TimerStealth") || sTimerMode == "AlwaysOnStealth")
			m_MenuTimer->EnableStealth(true);
		ActorUtil::LoadCommandsFromMetrics(*m_MenuTimer, sGroup);
		ActorUtil::SetXYFromMetrics(*m_MenuTimer, sGroup);
		RestartMenuTimer();
		AddChild(m_MenuTimer);
	}

	// BeginScreen sorts the children: underlay -100, the icons, timer and
	// decorations 0 unless their commands say otherwise, overlay 100,
	// transitions 200.
	LoadElementChild(m_sprUnderlay, "underlay", "Underlay", -100);
	LoadElementChild(m_sprOverlay, "overlay", "Overlay", 100);

	AutoActor decorations;
	decorations.LoadBGAnimationElement(sGroup, "decorations");
	if (auto *pFrame = dynamic_cast<ActorFrame *>(static_cast<Actor *>(decorations)))
	{
		m_vDecorations = pFrame->GetChildren();
		for (Actor *pChild : m_vDecorations)
			AddChild(pChild);
		// The screen owns them now; the frame lets them go without deleting.
		pFrame->RemoveAllChildren();
	}

	LoadTransition(m_In, "In", "in");
	LoadTransition(m_Out, "Out", "out");
	LoadTransition(m_Cancel, "Cancel", "cancel");

	if (PLAY_MUSIC && THEME != nullptr)
		m_sPathToMusic = THEME->GetPathS(sGroup, "music");
}

void ScreenWithMenuElements::LoadElementChild(AutoActor &actor, const std::string &sElement,
	const std::string &sName, int iDrawOrder)
{
	actor.Load(THEME != nullptr ? THEME->GetPathB(GetName(), sElement) : std::string());
	actor->SetName(sName);
	actor->SetDrawOrder(iDrawOrder);
	AddChild(actor);
	ActorUtil::LoadCommandsFromMetrics(*actor, GetName());
}

void ScreenWithMenuElements::LoadTransition(Transition &transition, const std::string &sName,
	const std::string &sElement)
{
	transition.SetName(sName);
	transition.Load(THEME != nullptr ? THEME->GetPathB(GetName(), sElement) : std::string());
	transition.SetDrawOrder(200);
	AddChild(&transition);
	ActorUtil::LoadCommandsFromMetrics(transition, GetName());
}

void ScreenWithMenuElements::BeginScreen()
{
	Screen::BeginScreen();

	m_In.Reset();
	m_Out.Reset();
	m_Cancel.Reset();

	PlayOnCommand();
	SortByDrawOrder();
	m_In.StartTransitioning(SM_DoneFadingIn);

	if (SOUND != nullptr)
		SOUND->QueueAnnouncerCue(GetName() + " intro");
	StartPlayingMusic();

	HandleMessage(Message("FirstUpdate"));

	// Credits inserted while a player is in join the other side at once.
	if (GAMESTATE != nullptr && GAMESTATE->GetCoinMode() == CoinMode_Pay &&
		PreferenceAccess::GetBool("AutoJoin", false) && GAMESTATE->GetNumSidesJoined() > 0 &&
		GAMESTATE->JoinPlayersWithCredits() && SCREENMAN != nullptr)
		SCREENMAN->PlayStartSound();
}

void ScreenWithMenuElements::HandleScreenMessage(const ScreenMessage &sm)
{
	if (sm == SM_MenuTimer)
	{
		HandleMessage(Message("MenuTimerExpired"));
		if (MESSAGEMAN != nullptr)
			MESSAGEMAN->Broadcast("MenuTimerExpired");
		if (PRESS_START_ON_MENU_TIMER && GAMESTATE != nullptr)
		{
			for (PlayerNumber pn = GAMESTATE->GetNextHumanPlayer(PlayerNumber_Invalid); pn != PlayerNumber_Invalid;
				pn = GAMESTATE->GetNextHumanPlayer(pn))
			{
				MappedInput input;
				input.type = IET_FIRST_PRESS;
				input.pn = pn;
				MenuStart(input);
			}
		}
	}
	Screen::HandleScreenMessage(sm);
}

void ScreenWithMenuElements::PlayOnCommand()
{
	HandleMessage(Message("On"));
}

void ScreenWithMenuElements::PlayOffCommand()
{
	if (m_MenuTimer != nullptr)
	{
		m_MenuTimer->SetSeconds(0);
		m_MenuTimer->Stop();
	}
	HandleMessage(Message("Off"));
	if (SCREENMAN != nullptr && !SCREENMAN->IsStackedAboveBase(this))
		SCREENMAN->SendBackgroundOff();
}

void ScreenWithMenuElements::StartTransitioningScreen(const ScreenMessage &smSendWhenDone)
{
	PlayOffCommand();
	m_Out.StartTransitioning(smSendWhenDone);
	if (MetricB("WaitForChildrenBeforeTweeningOut"))
	{
		// The out transition ends with the screen's last tween.
		m_Out.SetHibernate(std::max(GetTweenTimeLeft() - m_Out.GetTweenTimeLeft(), 0.0f));
	}
}

void ScreenWithMenuElements::Cancel(const ScreenMessage &smSendWhenDone)
{
	SetNextScreenName(GetPrevScreenName());
	if (CANCEL_TRANSITIONS_OUT)
	{
		StartTransitioningScreen(smSendWhenDone);
		m_Out.HandleMessage(Message("Cancel"));
		return;
	}
	HandleMessage(Message("Cancel"));
	if (m_Cancel.IsTransitioning())
		return;
	if (MetricB("StopMusicOnBack") && SOUND != nullptr)
		SOUND->PlayMusic(std::string());
	StopMenuTimer();
	m_Cancel.StartTransitioning(smSendWhenDone);
	m_Cancel.HandleMessage(Message("Cancel"));
}

bool ScreenWithMenuElements::IsTransitioning() const
{
	return m_In.IsTransitioning() || m_Out.IsTransitioning() || m_Cancel.IsTransitioning();
}

bool ScreenWithMenuElements::IsTransitioningOut() const
{
	return m_Out.IsTransitioning() || m_Cancel.IsTransitioning();
}

void ScreenWithMenuElements::RestartMenuTimer()
{
	if (m_MenuTimer == nullptr)
		return;
	if (TIMER_SECONDS > 0 && (MenuTimerPreference() || m_bForceTimer))
	{
		m_MenuTimer->SetSeconds(TIMER_SECONDS);
		m_MenuTimer->Start();
	}
	else
		m_MenuTimer->Disable();
}

void ScreenWithMenuElements::StopMenuTimer()
{
	if (m_MenuTimer != nullptr)
		m_MenuTimer->Stop();
}

void ScreenWithMenuElements::StartPlayingMusic()
{
	if (!PLAY_MUSIC || SOUND == nullptr)
		return;
	const std::string sFile = ResolveMusicFile(m_sPathToMusic);
	if (sFile.empty())
		return;
	GameSoundManager::PlayMusicParams music;
	music.sFile = sFile;
	music.fStartSecond = DELAY_MUSIC_SECONDS > 0 ? -DELAY_MUSIC_SECONDS : 0;
	music.bAlignBeat = MUSIC_ALIGN_BEAT;
	GameSoundManager::PlayMusicParams fallback;
	fallback.bAlignBeat = true;
	SOUND->PlayMusicWithFallback(music, fallback);
}

std::string ScreenWithMenuElements::ResolveMusicFile(const std::string &sPath)
{
	switch (GetMusicFileKind(sPath))
	{
	case MusicFileKind::Sound:
		return sPath;
	case MusicFileKind::Lua:
	{
		std::string sScript;
		if (!GetFileContents(sPath, sScript))
		{
			LOG->LogTrace("run script failed hardcore, lol");
			return std::string();
		}
		lua_State *L = LUA->Get();
		std::string sError = "Lua runtime error: ";
		std::string sResult;
		// Success or not, one value is left on the stack.
		if (LuaRunScript(L, sScript, "@" + sPath, sError, 0, 1, true))
		{
			if (lua_type(L, -1) == LUA_TSTRING)
				sResult = lua_tostring(L, -1);
			if (sResult.empty())
				LOG->LogTrace("Lua music script did not return a path to a sound.");
		}
		lua_pop(L, 1);
		LUA->Release(L);
		return sResult;
	}
	default:
		ReportScriptErrorFmt("Music file %s is not a sound file.", sPath.c_str());
		return std::string();
	}
}

void ScreenWithMenuElements::PushSelf(lua_State *L)
{
	PushSelfAs(L, "ScreenWithMenuElements");
}

bool ScreenWithMenuElementsSimple::MenuStart(const MappedInput &)
{
	if (IsTransitioning() || GetInputLock() > 0)
		return false;
	StartTransitioningScreen(SM_GoToNextScreen);
	return true;
}

bool ScreenWithMenuElementsSimple::MenuBack(const MappedInput &)
{
	if (IsTransitioning() || GetInputLock() > 0)
		return false;
	Cancel(SM_GoToPrevScreen);
	return true;
}

void ScreenWithMenuElementsSimple::PushSelf(lua_State *L)
{
	PushSelfAs(L, "ScreenWithMenuElementsSimple");
}

class LunaScreenWithMenuElements : public Luna<ScreenWithMenuElements>
{
public:
	static int Cancel(ScreenWithMenuElements *p, lua_State *L)
	{
		p->Cancel(SM_GoToPrevScreen);
		COMMON_RETURN_SELF;
	}
	static int ResetTimer(ScreenWithMenuElements *p, lua_State *L)
	{
		p->RestartMenuTimer();
		COMMON_RETURN_SELF;
	}
	static int IsTransitioning(ScreenWithMenuElements *p, lua_State *L)
	{
		lua_pushboolean(L, p->IsTransitioning());
		return 1;
	}
	static int IsTransitioningOut(ScreenWithMenuElements *p, lua_State *L)
	{
		lua_pushboolean(L, p->IsTransitioningOut());
		return 1;
	}
	static int SetAllowLateJoin(ScreenWithMenuElements *p, lua_State *L)
	{
		luaL_checktype(L, 1, LUA_TBOOLEAN);
		p->SetAllowLateJoin(lua_toboolean(L, 1) != 0);
		COMMON_RETURN_SELF;
	}
	static int StartTransitioningScreen(ScreenWithMenuElements *p, lua_State *L)
	{
		if (lua_type(L, 1) != LUA_TSTRING)
			luaL_typerror(L, 1, "string");
		p->StartTransitioningScreen(ScreenMessageFromName(lua_tostring(L, 1)));
		COMMON_RETURN_SELF;
	}

	LunaScreenWithMenuElements() : Luna<ScreenWithMenuElements>("ScreenWithMenuElements", "Screen")
	{
		ADD_METHOD(Cancel);
		ADD_METHOD(ResetTimer);
		ADD_METHOD(IsTransitioning);
		ADD_METHOD(IsTransitioningOut);
		ADD_METHOD(SetAllowLateJoin);
		ADD_METHOD(StartTransitioningScreen);
	}
};
LUA_REGISTER_CLASS(ScreenWithMenuElements)

class LunaScreenWithMenuElementsSimple : public Luna<ScreenWithMenuElementsSimple>
{
public:
	LunaScreenWithMenuElementsSimple()
		: Luna<ScreenWithMenuElementsSimple>("ScreenWithMenuElementsSimple", "ScreenWithMenuElements")
	{
	}
};
LUA_REGISTER_CLASS(ScreenWithMenuElementsSimple)
