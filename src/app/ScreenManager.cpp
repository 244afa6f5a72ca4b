#include "ScreenManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "lua.h"
#include "lauxlib.h"

#include "ActorUtil.h"
#include "AnnouncerManager.h"
#include "ArcadeMachine.h"
#include "GameSoundManager.h"
#include "LibraryManager.h"
#include "LuaBinding.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "MessageManager.h"
#include "OnlineManager.h"
#include "OtherGames.h"
#include "PlayLinkManager.h"
#include "Preference.h"
#include "Quad.h"
#include "RageDisplay.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageTextureManager.h"
#include "RageTimer.h"
#include "RageUtil.h"
#include "ScreenDimensions.h"
#include "SongManager.h"
#include "ThemeManager.h"
#include "TouchControls.h"

ScreenManager *SCREENMAN = nullptr;
unsigned g_ScreenUpdateCount = 0;
int ScreenManagerFrameCounter = 0;

static Preference<bool> g_bDelayedScreenLoad("DelayedScreenLoad", false);

namespace
{
	// Process-wide state: none of it is a member, so that screens made while
	// the manager is being built can reach it.
	std::vector<ScreenEntry> g_ScreenStack;
	std::vector<ScreenEntry> g_PreparedScreens;
	std::vector<Actor *> g_PreparedBackgrounds;
	Actor *g_CurrentBackground = nullptr;
	Quad *g_LetterboxQuad = nullptr;
	std::vector<Screen *> g_OverlayScreenList;
	std::set<std::string> g_GroupedScreenNames;
	std::set<std::string> g_PersistedScreenNames;
	std::string g_sBottomScreenName;
	// Goes up at every change of the stack.
	unsigned g_iStackChanges = 0;

	// The bottom screen's class and the stack and metrics it was worked out for.
	struct BottomScreenClass
	{
		bool bKnown = false;
		unsigned iStackChanges = 0;
		unsigned iMetricsGeneration = 0;
		std::string sClass;
	} g_BottomScreenClass;

	using ScreenClassRegistry = std::map<std::string, CreateScreenFn>;
	// Allocated by the first registration: registrations come from static
	// initialisers of many files in no defined order.
	ScreenClassRegistry *g_ScreenClassRegistry = nullptr;

	const std::map<std::string, std::string> &ScreenClassAliases()
	{
		static const std::map<std::string, std::string> aliases = {{"ScreenGameplay", "ScreenGameplayNormal"}};
		return aliases;
	}

	const std::set<std::string> &WholeDisplayScreenClasses()
	{
		static const std::set<std::string> classes = {"ScreenGameplay", "ScreenGameplayNormal",
			"ScreenGameplayShared", "ScreenGameplayLesson", "ScreenGameplaySyncMachine", "ScreenJukebox",
			"ScreenDemonstration", "ScreenEdit"};
		return classes;
	}

	bool HasClassMetric(const std::string &sScreenName)
	{
		return THEME != nullptr && !sScreenName.empty() && THEME->HasMetric(sScreenName, "Class");
	}

	// The actor of a screen background file.
	Actor *MakeBackgroundActor(const std::string &sPath)
	{
		return ActorUtil::MakeActor(sPath);
	}

	void BroadcastRefreshCreditText()
	{
		if (MESSAGEMAN != nullptr)
			MESSAGEMAN->Broadcast("RefreshCreditText");
	}

	void BroadcastScreenChanged()
	{
		if (MESSAGEMAN != nullptr)
			MESSAGEMAN->Broadcast(Message_ScreenChanged);
	}

	ArcadeMachine *GetArcadeMachine()
	{
		return ONLINE != nullptr ? ONLINE->GetArcadeMachine() : nullptr;
	}

	void ResetDisplayStats()
	{
		if (DISPLAY != nullptr)
			DISPLAY->ResetStats();
	}

	// The deletion steps: zero the next update, delete, collect textures and
	// reloadable note data.
	void DeleteActors(std::vector<Actor *> &actors)
	{
		if (SCREENMAN != nullptr)
			SCREENMAN->ZeroNextUpdate();
		else
			ResetDisplayStats();
		for (Actor *pActor : actors)
			delete pActor;
		actors.clear();
		if (TEXTUREMAN != nullptr)
			TEXTUREMAN->CollectGarbage(0);
		if (SONGMAN != nullptr)
			SONGMAN->FreeReloadableNoteData();
	}

	// The screens that the prepared list owns, then every prepared background;
	// empties both lists and both name sets.
	std::vector<Actor *> CollectPreparedForDeletion()
	{
		std::vector<Actor *> out;
		for (const ScreenEntry &entry : g_PreparedScreens)
			if (entry.bDeleteWhenPopped)
				out.push_back(entry.pScreen);
		g_PreparedScreens.clear();
		for (Actor *pActor : g_PreparedBackgrounds)
			out.push_back(pActor);
		g_PreparedBackgrounds.clear();
		g_GroupedScreenNames.clear();
		g_PersistedScreenNames.clear();
		return out;
	}

	void SetTopScreenKeyedLine()
	{
		if (LOG == nullptr)
			return;
		if (g_ScreenStack.empty())
			LOG->RemoveKeyedLine("ScreenManager::TopScreen");
		else
			LOG->SetKeyedLine("ScreenManager::TopScreen", "Top Screen: %s",
				g_ScreenStack.back().pScreen->GetName().c_str());
	}

	void BeginScreenWithThreadVariables(Screen *pScreen)
	{
		LuaThreadVariable previous("PreviousScreen", g_sBottomScreenName);
		LuaThreadVariable loading("LoadingScreen", pScreen->GetName());
		pScreen->BeginScreen();
	}
}

// ---- Class registry and loading ----

void ScreenManager::RegisterScreenClass(const std::string &sClassName, CreateScreenFn pfn)
{
	if (g_ScreenClassRegistry == nullptr)
		g_ScreenClassRegistry = new ScreenClassRegistry;
	if (g_ScreenClassRegistry->count(sClassName) != 0)
		FAIL_M(FormatString("Screen class '%s' already registered.", sClassName.c_str()));
	(*g_ScreenClassRegistry)[sClassName] = pfn;
}

bool ScreenManager::IsScreenClassRegistered(const std::string &sClassName)
{
	return g_ScreenClassRegistry != nullptr && g_ScreenClassRegistry->count(sClassName) != 0;
}

std::string ScreenManager::ResolveScreenClass(const std::string &sClassName)
{
	if (IsScreenClassRegistered(sClassName))
		return sClassName;
	auto it = ScreenClassAliases().find(sClassName);
	return it != ScreenClassAliases().end() ? it->second : sClassName;
}

bool ScreenManager::IsScreenNameValid(const std::string &sScreenName) const
{
	if (!HasClassMetric(sScreenName))
		return false;
	return IsScreenClassRegistered(ResolveScreenClass(THEME->GetMetric(sScreenName, "Class")));
}

Screen *ScreenManager::CreateScreenByName(const std::string &sScreenName)
{
	RageTimer timer;
	timer.Reset();
	LOG->LogTrace("Loading screen: \"%s\"", sScreenName.c_str());

	const std::string sClass = ResolveScreenClass(THEME->GetMetric(sScreenName, "Class"));
	if (!IsScreenClassRegistered(sClass))
	{
		ReportScriptErrorFmt("Screen \"%s\" has an invalid class \"%s\".", sScreenName.c_str(), sClass.c_str());
		return nullptr;
	}

	// Loading takes long and must not count as one frame.
	ZeroNextUpdate();
	Screen *pScreen = (*g_ScreenClassRegistry)[sClass](sScreenName);
	pScreen->HandleMessage(Message("PostInit"));
	LOG->LogTrace("Loaded \"%s\" (\"%s\") in %f", sScreenName.c_str(), sClass.c_str(), timer.SecondsAgo());
	return pScreen;
}

// ---- Construction ----

ScreenManager::ScreenManager()
{
	g_CurrentBackground = new Actor;
	g_LetterboxQuad = new Quad;
	m_PendingPopMessage = SM_Invalid;
	if (LUA != nullptr)
	{
		lua_State *L = LUA->Get();
		PushSelf(L);
		lua_setglobal(L, "SCREENMAN");
		LUA->Release(L);
	}
}

ScreenManager::~ScreenManager()
{
	LOG->LogTrace("ScreenManager::~ScreenManager()");
	LOG->RemoveKeyedLine("ScreenManager::TopScreen");
	delete g_CurrentBackground;
	g_CurrentBackground = nullptr;
	delete g_LetterboxQuad;
	g_LetterboxQuad = nullptr;
	for (const ScreenEntry &entry : g_ScreenStack)
		if (entry.bDeleteWhenPopped)
			delete entry.pScreen;
	g_ScreenStack.clear();
	++g_iStackChanges;
	DeletePreparedScreens();
	for (Screen *pScreen : g_OverlayScreenList)
		delete pScreen;
	g_OverlayScreenList.clear();
	g_sBottomScreenName.clear();
	if (LUA != nullptr)
		LUA->UnsetGlobal("SCREENMAN");
}

// ---- The stack ----

void ScreenManager::SetNewScreen(const std::string &sScreenName)
{
	ASSERT(sScreenName != "");
	m_sDelayedScreen = sScreenName;
}

Screen *ScreenManager::GetTopScreen() const
{
	return g_ScreenStack.empty() ? nullptr : g_ScreenStack.back().pScreen;
}

Screen *ScreenManager::GetScreen(int iIndex) const
{
	if (iIndex < 0 || iIndex >= static_cast<int>(g_ScreenStack.size()))
		return nullptr;
	return g_ScreenStack[static_cast<size_t>(iIndex)].pScreen;
}

int ScreenManager::GetNumScreens() const
{
	return static_cast<int>(g_ScreenStack.size());
}

const std::string &ScreenManager::GetBottomScreenClass() const
{
	static const std::string s_sNone;
	if (g_ScreenStack.empty() || THEME == nullptr)
		return s_sNone;
	BottomScreenClass &known = g_BottomScreenClass;
	const unsigned iGeneration = ThemeManager::GetMetricsGeneration();
	if (known.bKnown && known.iStackChanges == g_iStackChanges && known.iMetricsGeneration == iGeneration)
		return known.sClass;
	const std::string &sName = g_ScreenStack.front().pScreen->GetName();
	known.sClass = THEME->HasMetric(sName, "Class") ? THEME->GetMetric(sName, "Class") : std::string();
	known.bKnown = true;
	known.iStackChanges = g_iStackChanges;
	// The read itself may reload the metrics (a retried missing metric).
	known.iMetricsGeneration = ThemeManager::GetMetricsGeneration();
	return known.sClass;
}

bool ScreenManager::IsStackedAboveBase(const Screen *pScreen) const
{
	for (size_t i = 1; i < g_ScreenStack.size(); ++i)
		if (g_ScreenStack[i].pScreen == pScreen)
			return true;
	return false;
}

bool ScreenManager::AllowOperatorMenuButton() const
{
	for (const ScreenEntry &entry : g_ScreenStack)
		if (!entry.pScreen->AllowOperatorMenuButton())
			return false;
	return true;
}

void ScreenManager::PostMessageToTopScreen(const ScreenMessage &sm, float fDelay)
{
	if (Screen *pTop = GetTopScreen())
		pTop->PostScreenMessage(sm, fDelay);
}

void ScreenManager::SendMessageToTopScreen(const ScreenMessage &sm)
{
	if (Screen *pTop = GetTopScreen())
		pTop->HandleScreenMessage(sm);
}

bool ScreenManager::IsScreenPrepared(const std::string &sScreenName) const
{
	for (const ScreenEntry &entry : g_PreparedScreens)
		if (entry.pScreen->GetName() == sScreenName)
			return true;
	return false;
}

void ScreenManager::AddGroupedScreen(const std::string &sScreenName)
{
	g_GroupedScreenNames.insert(sScreenName);
}

void ScreenManager::AddPersistedScreen(const std::string &sScreenName)
{
	g_PersistedScreenNames.insert(sScreenName);
}

std::string ScreenManager::GetBackgroundPath(const std::string &sScreenName) const
{
	if (THEME == nullptr)
		return std::string();
	return THEME->GetElementPath(EC_BGANIMATIONS, sScreenName, "background", false);
}

std::string ScreenManager::GetCurrentBackgroundName() const
{
	return g_CurrentBackground != nullptr ? g_CurrentBackground->GetName() : std::string();
}

void ScreenManager::PrepareScreen(const std::string &sScreenName)
{
	if (IsScreenPrepared(sScreenName))
		return;
	Screen *pScreen = CreateScreenByName(sScreenName);
	if (pScreen == nullptr)
		return;
	ScreenEntry entry;
	entry.pScreen = pScreen;
	entry.smOnPop = SM_None;
	g_PreparedScreens.push_back(entry);

	const std::string sPath = GetBackgroundPath(sScreenName);
	if (sPath.empty() || sPath == g_CurrentBackground->GetName())
		return;
	for (const Actor *pActor : g_PreparedBackgrounds)
		if (pActor->GetName() == sPath)
			return;
	LOG->LogTrace("Loading screen background \"%s\"", sPath.c_str());
	if (Actor *pActor = MakeBackgroundActor(sPath))
	{
		pActor->HandleMessage(Message("PostInit"));
		pActor->SetName(sPath);
		g_PreparedBackgrounds.push_back(pActor);
	}
}

ScreenEntry ScreenManager::TakePreparedScreen(const std::string &sScreenName, bool &bFound)
{
	for (auto it = g_PreparedScreens.begin(); it != g_PreparedScreens.end(); ++it)
	{
		if (it->pScreen->GetName() != sScreenName)
			continue;
		ScreenEntry entry = *it;
		g_PreparedScreens.erase(it);
		bFound = true;
		return entry;
	}
	bFound = false;
	return ScreenEntry();
}

void ScreenManager::PushScreen(const ScreenEntry &entry)
{
	Screen *pScreen = entry.pScreen;
	LOG->LogInfo("PushScreen: \"%s\"", pScreen->GetName().c_str());
	LOG->SetKeyedLine("ScreenManager::TopScreen", "Top Screen: %s", pScreen->GetName().c_str());
	g_ScreenStack.push_back(entry);
	++g_iStackChanges;
	BeginScreenWithThreadVariables(pScreen);
	if (g_ScreenStack.size() == 1)
		g_sBottomScreenName = pScreen->GetName();
	RefreshCreditText();
	PostMessageToTopScreen(SM_GainFocus, 0);
}

ScreenMessage ScreenManager::PopTopScreen(bool bSendLoseFocus)
{
	if (g_ScreenStack.empty())
		return SM_None;
	ScreenEntry entry = g_ScreenStack.back();
	g_ScreenStack.pop_back();
	++g_iStackChanges;
	Screen *pScreen = entry.pScreen;
	if (bSendLoseFocus)
		pScreen->HandleScreenMessage(SM_LoseFocus);
	pScreen->EndScreen();
	entry.bInputRedirected[PLAYER_1] = entry.bInputRedirected[PLAYER_2] = false;

	if (g_PersistedScreenNames.count(pScreen->GetName()) != 0)
	{
		g_PreparedScreens.push_back(entry);
	}
	else if (entry.bDeleteWhenPopped)
	{
		std::vector<Actor *> toDelete = {pScreen};
		DeleteActors(toDelete);
	}
	SetTopScreenKeyedLine();
	return entry.smOnPop;
}

void ScreenManager::PopAllScreens()
{
	bool bFirst = true;
	while (!g_ScreenStack.empty())
	{
		PopTopScreen(bFirst);
		bFirst = false;
	}
	DeletePreparedScreens();
}

void ScreenManager::RequestPopTopScreen(const ScreenMessage &sm)
{
	ASSERT(g_ScreenStack.size() > 0);
	m_PendingPopMessage = sm;
}

void ScreenManager::AddNewScreenToTop(const std::string &sScreenName, const ScreenMessage &smOnPop)
{
	if (ArcadeMachine *pMachine = GetArcadeMachine(); pMachine != nullptr && !pMachine->MayAddScreen(sScreenName))
	{
		if (smOnPop != SM_None)
			SendMessageToTopScreen(smOnPop);
		return;
	}

	const std::string sQuestion = OtherGames::GetScreenName();
	if (!g_ScreenStack.empty() && GetTopScreen()->GetName() == sQuestion && sScreenName != sQuestion)
	{
		LOG->LogInfo("The other games' question gives way to \"%s\": it is asked again the next time the menu opens",
			sScreenName.c_str());
		PopTopScreen(true);
		m_PendingPopMessage = SM_Invalid;
	}

	PrepareScreen(sScreenName);
	bool bFound;
	ScreenEntry entry = TakePreparedScreen(sScreenName, bFound);
	if (!bFound)
		RageException::Throw("ScreenManager::AddNewScreenToTop: Failed to load screen %s", sScreenName.c_str());

	entry.smOnPop = smOnPop;
	if (Screen *pTop = GetTopScreen())
		pTop->HandleScreenMessage(SM_LoseFocus);
	PushScreen(entry);
}

void ScreenManager::AddScreenUnderTop(const std::string &sScreenName)
{
	if (g_ScreenStack.empty() || !IsScreenNameValid(sScreenName))
	{
		ReportScriptError("Tried to add invalid screen under the top: " + sScreenName, "INVALID_SCREEN");
		return;
	}
	// The name can come from Lua: the arcade machine guards it as it guards
	// every other way onto the stack.
	if (ArcadeMachine *pMachine = GetArcadeMachine(); pMachine != nullptr && !pMachine->MayAddScreen(sScreenName))
		return;

	PrepareScreen(sScreenName);
	bool bFound;
	ScreenEntry entry = TakePreparedScreen(sScreenName, bFound);
	if (!bFound)
		return;
	LOG->LogInfo("AddScreenUnderTop: \"%s\"", sScreenName.c_str());
	g_ScreenStack.insert(g_ScreenStack.end() - 1, entry);
	++g_iStackChanges;
	BeginScreenWithThreadVariables(entry.pScreen);
	SwitchToScreenBackground(sScreenName);
	BroadcastScreenChanged();
}

bool ScreenManager::RemoveScreenUnderTop(int iDepth)
{
	const int iIndex = static_cast<int>(g_ScreenStack.size()) - iDepth - 1;
	if (iDepth <= 0 || iIndex < 0)
		return false;
	ScreenEntry entry = g_ScreenStack[static_cast<size_t>(iIndex)];
	LOG->LogInfo("RemoveScreenUnderTop: \"%s\"", entry.pScreen->GetName().c_str());
	g_ScreenStack.erase(g_ScreenStack.begin() + iIndex);
	++g_iStackChanges;
	entry.pScreen->EndScreen();
	if (g_PersistedScreenNames.count(entry.pScreen->GetName()) != 0)
	{
		g_PreparedScreens.push_back(entry);
	}
	else if (entry.bDeleteWhenPopped)
	{
		std::vector<Actor *> toDelete = {entry.pScreen};
		DeleteActors(toDelete);
	}
	if (iIndex == 0 && !g_ScreenStack.empty())
		g_sBottomScreenName = g_ScreenStack.front().pScreen->GetName();
	return true;
}

void ScreenManager::DeletePreparedScreens()
{
	std::vector<Actor *> toDelete = CollectPreparedForDeletion();
	DeleteActors(toDelete);
}

bool ScreenManager::SwitchToScreenBackground(const std::string &sScreenName)
{
	const std::string sPath = GetBackgroundPath(sScreenName);
	if (sPath == g_CurrentBackground->GetName())
		return true;

	Actor *pNew = nullptr;
	bool bResult = true;
	if (!sPath.empty())
	{
		auto it = std::find_if(g_PreparedBackgrounds.begin(), g_PreparedBackgrounds.end(),
			[&](const Actor *pActor) { return pActor->GetName() == sPath; });
		if (it != g_PreparedBackgrounds.end())
		{
			pNew = *it;
			g_PreparedBackgrounds.erase(it);
		}
		else
		{
			bResult = false;
		}
	}
	if (pNew == nullptr)
		pNew = new Actor;

	if (!g_CurrentBackground->GetName().empty())
		g_PreparedBackgrounds.push_back(g_CurrentBackground);
	else
		delete g_CurrentBackground;
	g_CurrentBackground = pNew;
	g_CurrentBackground->HandleMessage(Message("On"));
	return bResult;
}

bool ScreenManager::ActivatePreparedScreen(const std::string &sScreenName)
{
	if (Screen *pTop = GetTopScreen(); pTop != nullptr && pTop->GetName() == sScreenName)
		return SwitchToScreenBackground(sScreenName);
	bool bFound;
	ScreenEntry entry = TakePreparedScreen(sScreenName, bFound);
	if (bFound)
		PushScreen(entry);
	const bool bSwitched = SwitchToScreenBackground(sScreenName);
	return bFound && bSwitched;
}

void ScreenManager::ThemeChanged()
{
	LOG->LogTrace("ScreenManager::ThemeChanged");
	const std::pair<RageSound *, const char *> sounds[] = {{&m_soundStart, "start"}, {&m_soundCoin, "coin"},
		{&m_soundCancel, "cancel"}, {&m_soundInvalid, "invalid"}, {&m_soundScreenshot, "screenshot"}};
	for (const auto &[pSound, szName] : sounds)
	{
		const bool bPrecache = pSound == &m_soundCoin || pSound == &m_soundCancel;
		pSound->Load(THEME->GetElementPath(EC_SOUNDS, "Common", szName, false), bPrecache);
	}
	if (SONGMAN != nullptr)
		SONGMAN->RefreshGroupColors();
	ReloadOverlayScreens();
	if (TOUCHCONTROLS != nullptr)
		TOUCHCONTROLS->Reload();
	delete g_CurrentBackground;
	g_CurrentBackground = new Actor;
}

void ScreenManager::SendBackgroundOff()
{
	g_CurrentBackground->HandleMessage(Message("Off"));
}

void ScreenManager::LoadDelayedScreen()
{
	std::string sScreenName = m_sDelayedScreen;
	m_sDelayedScreen.clear();

	for (int iReplacements = 0; !IsScreenNameValid(sScreenName) && iReplacements < 8; ++iReplacements)
	{
		ReportScriptError("Tried to go to invalid screen: " + sScreenName, "INVALID_SCREEN");
		if (sScreenName.empty() || !THEME->HasMetric(sScreenName, "NextScreen"))
			break;
		const std::string sNext = THEME->GetMetric(sScreenName, "NextScreen");
		if (sNext == sScreenName)
			break;
		sScreenName = sNext;
	}
	if (!IsScreenNameValid(sScreenName))
		return;

	if (ANNOUNCER != nullptr)
		ANNOUNCER->DequeueForScreenChange();
	if (ArcadeMachine *pMachine = GetArcadeMachine())
		pMachine->MaySetScreen(sScreenName);
	if (LIBRARY != nullptr && LIBRARY->ScreenChanged(sScreenName))
		DeletePreparedScreens();

	ScreenMessage smSend = SM_None;
	if (THEME->GetMetric(sScreenName, "Class") == "ScreenOverlayTransition")
	{
		if (Screen *pTop = GetTopScreen())
			pTop->HandleScreenMessage(SM_LoseFocus);
	}
	else
	{
		smSend = PopTopScreen(true);
	}

	ApplyDisplayAreaFor(sScreenName);
	bool bLoaded = ActivatePreparedScreen(sScreenName);

	std::vector<Actor *> toDelete;
	const bool bInGroup = g_GroupedScreenNames.count(sScreenName) != 0;
	if (!bInGroup)
	{
		if (g_bDelayedScreenLoad.Get())
			DeletePreparedScreens();
		else
			toDelete = CollectPreparedForDeletion();
	}
	if (!(bInGroup && bLoaded))
	{
		if (!bLoaded)
		{
			PrepareScreen(sScreenName);
			if (!m_sDelayedScreen.empty())
			{
				ReportScriptError("Setting a new screen during an InitCommand is not allowed.", "LUA_ERROR");
				m_sDelayedScreen.clear();
			}
			bLoaded = ActivatePreparedScreen(sScreenName);
			ASSERT(bLoaded);
		}
		if (!toDelete.empty())
			DeleteActors(toDelete);
	}

	if (LUA != nullptr)
		LUA->CollectGarbage();
	BroadcastScreenChanged();
	SendMessageToTopScreen(smSend);
}

// ---- Frame cycle ----

void ScreenManager::ZeroNextUpdate()
{
	m_bZeroNextDelta = true;
	ResetDisplayStats();
}

void ScreenManager::WaitForGameSound()
{
	if (SOUND != nullptr)
		SOUND->Flush();
}

void ScreenManager::Update(float fDeltaTime)
{
	++g_ScreenUpdateCount;
	++ScreenManagerFrameCounter;

	if (m_PendingPopMessage != SM_Invalid)
	{
		const ScreenMessage sm = m_PendingPopMessage;
		m_PendingPopMessage = SM_Invalid;
		const ScreenMessage smOnPop = PopTopScreen(true);
		if (GetTopScreen() != nullptr)
		{
			SendMessageToTopScreen(SM_GainFocus);
			SendMessageToTopScreen(sm);
			SendMessageToTopScreen(smOnPop);
		}
	}

	ASSERT(!g_ScreenStack.empty() || m_sDelayedScreen != "");

	bool bFirstUpdate = false;
	if (Screen *pTop = GetTopScreen())
	{
		bFirstUpdate = pTop->IsFirstUpdate();
		if (m_bZeroNextDelta)
		{
			LOG->LogTrace("Zeroing this update.  Was %f", fDeltaTime);
			m_bZeroNextDelta = false;
			fDeltaTime = 0;
		}
	}

	const std::string sTop = GetTopScreen() != nullptr ? GetTopScreen()->GetName() : std::string();
	if (g_ScreenStack.size() >= 2 &&
		(sTop == PlayLinkManager::GetScreenName() || sTop == OtherGames::GetScreenName()))
	{
		GetTopScreen()->Update(fDeltaTime);
	}
	else
	{
		// A screen may change the stack while it updates: index, not iterator.
		for (size_t i = 0; i < g_ScreenStack.size(); ++i)
			g_ScreenStack[i].pScreen->Update(fDeltaTime);
	}

	g_CurrentBackground->Update(fDeltaTime);
	for (Screen *pOverlay : g_OverlayScreenList)
		pOverlay->Update(fDeltaTime);

	if (!m_sPendingSystemMessage.empty() && GetTopScreen() != nullptr)
	{
		if (bFirstUpdate)
		{
			WaitForGameSound();
		}
		else
		{
			std::string sText;
			sText.swap(m_sPendingSystemMessage);
			SystemMessage(sText);
		}
	}
	else if (bFirstUpdate)
	{
		WaitForGameSound();
	}

	if (!m_sDelayedScreen.empty())
		LoadDelayedScreen();
}

void ScreenManager::Draw()
{
	if (Screen *pTop = GetTopScreen(); pTop != nullptr && pTop->IsFirstUpdate())
		return;
	if (DISPLAY == nullptr || !DISPLAY->BeginFrame())
		return;

	const float fWidth = ScreenDimensions::GetScreenWidth();
	const float fRawHeight = ScreenDimensions::GetRawScreenHeight();
	DISPLAY->CameraPushMatrix();
	DISPLAY->LoadMenuPerspective(0, fWidth, fRawHeight, fWidth / 2, fRawHeight / 2);
	g_CurrentBackground->Draw();
	DISPLAY->CameraPopMatrix();

	for (const ScreenEntry &entry : g_ScreenStack)
		entry.pScreen->Draw();

	if (ScreenDimensions::AreMenusLetterboxed())
	{
		g_LetterboxQuad->StretchTo(0, ScreenDimensions::GetScreenHeight(), fWidth, fRawHeight);
		g_LetterboxQuad->SetDiffuse(RageColor(0, 0, 0, 1));
		DISPLAY->CameraPushMatrix();
		DISPLAY->LoadMenuPerspective(0, fWidth, fRawHeight, fWidth / 2, fRawHeight / 2);
		g_LetterboxQuad->Draw();
		DISPLAY->CameraPopMatrix();
	}

	for (Screen *pOverlay : g_OverlayScreenList)
		pOverlay->Draw();
	if (TOUCHCONTROLS != nullptr)
		TOUCHCONTROLS->Draw();
	DISPLAY->EndFrame();
}

// ---- Display area ----

bool ScreenManager::UsesLetterboxedMenus(const std::string &sScreenName) const
{
	if (!ScreenDimensions::PortraitLetterboxMenus() || !HasClassMetric(sScreenName))
		return false;
	const std::string sClass = ResolveScreenClass(THEME->GetMetric(sScreenName, "Class"));
	return WholeDisplayScreenClasses().count(sClass) == 0;
}

bool ScreenManager::NeedsDisplayAreaSwitch(const std::string &sScreenName) const
{
	if (!ScreenDimensions::IsPortraitDisplay())
		return false;
	return UsesLetterboxedMenus(sScreenName) != ScreenDimensions::AreMenusLetterboxed();
}

void ScreenManager::ApplyDisplayAreaFor(const std::string &sScreenName)
{
	const bool bBefore = ScreenDimensions::AreMenusLetterboxed();
	ScreenDimensions::SetMenusLetterboxed(UsesLetterboxedMenus(sScreenName));
	if (ScreenDimensions::AreMenusLetterboxed() == bBefore)
		return;
	LOG->LogTrace("Screen \"%s\" uses the %s", sScreenName.c_str(), bBefore ? "whole display" : "landscape area");
	THEME->RunAliasScript();
	THEME->ReloadAllMetrics();
	ReloadOverlayScreens();
	if (TOUCHCONTROLS != nullptr)
		TOUCHCONTROLS->Reload();
}

// ---- Overlays and input ----

void ScreenManager::ReloadOverlayScreens()
{
	for (Screen *pScreen : g_OverlayScreenList)
		delete pScreen;
	g_OverlayScreenList.clear();

	const std::string sList = THEME->GetMetric("Common", "OverlayScreens");
	std::vector<std::string> names;
	SplitString(sList, ",", names, true);
	for (const std::string &sName : names)
	{
		Screen *pScreen = CreateScreenByName(sName);
		if (pScreen == nullptr)
			continue;
		{
			LuaThreadVariable loading("LoadingScreen", pScreen->GetName());
			pScreen->BeginScreen();
		}
		g_OverlayScreenList.push_back(pScreen);
	}
	RefreshCreditText();
}

const std::vector<Screen *> &ScreenManager::GetOverlayScreens() const
{
	return g_OverlayScreenList;
}

void ScreenManager::Input(const MappedInput &input)
{
	for (size_t i = 0; i < g_OverlayScreenList.size(); ++i)
	{
		Screen *pOverlay = g_OverlayScreenList[i];
		const bool bHandled = pOverlay->Input(input);
		const bool bCallbacks = pOverlay->RunInputCallbacks(input);
		if (bHandled || bCallbacks)
		{
			if (m_bReloadOverlaysAfterInput)
			{
				ReloadOverlayScreens();
				m_bReloadOverlaysAfterInput = false;
			}
			return;
		}
	}

	if (!m_sDelayedScreen.empty() || g_ScreenStack.empty())
		return;

	const ScreenEntry &top = g_ScreenStack.back();
	Screen *pTop = top.pScreen;
	const bool bRedirected = (input.pn == PLAYER_1 || input.pn == PLAYER_2) && top.bInputRedirected[input.pn];
	if (!bRedirected)
		pTop->Input(input);
	pTop->RunInputCallbacks(input);
}

bool ScreenManager::GetInputRedirected(PlayerNumber pn) const
{
	if (g_ScreenStack.empty() || (pn != PLAYER_1 && pn != PLAYER_2))
		return false;
	return g_ScreenStack.back().bInputRedirected[pn];
}

void ScreenManager::SetInputRedirected(PlayerNumber pn, bool bRedirected)
{
	if (g_ScreenStack.empty() || (pn != PLAYER_1 && pn != PLAYER_2))
		return;
	g_ScreenStack.back().bInputRedirected[pn] = bRedirected;
}

// ---- System messages ----

void ScreenManager::SystemMessage(const std::string &sText)
{
	LOG->LogTrace("%s", sText.c_str());
	Message msg("SystemMessage");
	msg.SetParam("Message", sText);
	msg.SetParam("NoAnimate", false);
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast(msg);
}

void ScreenManager::SystemMessageNoAnimate(const std::string &sText)
{
	Message msg("SystemMessage");
	msg.SetParam("Message", sText);
	msg.SetParam("NoAnimate", true);
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast(msg);
}

void ScreenManager::HideSystemMessage()
{
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast("HideSystemMessage");
}

void ScreenManager::QueueSystemMessage(const std::string &sText)
{
	if (Screen *pTop = GetTopScreen(); pTop != nullptr && !pTop->IsFirstUpdate())
	{
		SystemMessage(sText);
		return;
	}
	if (!m_sPendingSystemMessage.empty())
		m_sPendingSystemMessage += " ";
	m_sPendingSystemMessage += sText;
}

void ScreenManager::RefreshCreditText()
{
	BroadcastRefreshCreditText();
}

// ---- Shared sounds ----

namespace
{
	void PlaySharedSound(RageSound &sound)
	{
		RageSoundPlayParams params;
		params.bIsCriticalSound = true;
		sound.Play(false, &params);
	}
}

void ScreenManager::PlayStartSound() { PlaySharedSound(m_soundStart); }
void ScreenManager::PlayCoinSound() { PlaySharedSound(m_soundCoin); }
void ScreenManager::PlayCancelSound() { PlaySharedSound(m_soundCancel); }
void ScreenManager::PlayInvalidSound() { PlaySharedSound(m_soundInvalid); }
void ScreenManager::PlayScreenshotSound() { PlaySharedSound(m_soundScreenshot); }

// ---- Lua ----

void ScreenManager::PushSelf(lua_State *L)
{
	Luna<ScreenManager>::PushObject(L, this);
}

namespace
{
	// Raises the Lua error (plain text, never a format) for a name that cannot
	// become a screen.
	void CheckScreenNameForLua(lua_State *L, const std::string &sName)
	{
		if (sName.empty())
		{
			SCREENMAN->SystemMessage("Screen name is empty.");
			luaL_error(L, "Screen name is empty.");
		}
		const std::string sClass = ScreenManager::ResolveScreenClass(THEME->GetMetric(sName, "Class"));
		if (!ScreenManager::IsScreenClassRegistered(sClass))
		{
			const std::string sText =
				FormatString("Screen \"%s\" has an invalid class \"%s\".", sName.c_str(), sClass.c_str());
			SCREENMAN->SystemMessage(sText);
			lua_pushstring(L, sText.c_str());
			lua_error(L);
		}
	}

	PlayerNumber CheckPlayerNumber(lua_State *L, int iArg)
	{
		PlayerNumber pn;
		Enum::Check(L, iArg, pn);
		return pn;
	}
}

class LunaScreenManager : public Luna<ScreenManager>
{
public:
	static int SetNewScreen(ScreenManager *p, lua_State *L)
	{
		const std::string sName = luaL_checkstring(L, 1);
		CheckScreenNameForLua(L, sName);
		p->SetNewScreen(sName);
		COMMON_RETURN_SELF;
	}
	static int GetTopScreen(ScreenManager *p, lua_State *L)
	{
		if (Screen *pTop = p->GetTopScreen())
			pTop->PushSelf(L);
		else
			lua_pushnil(L);
		return 1;
	}
	static int SystemMessage(ScreenManager *p, lua_State *L)
	{
		p->SystemMessage(luaL_checkstring(L, 1));
		COMMON_RETURN_SELF;
	}
	static int ScreenIsPrepped(ScreenManager *p, lua_State *L)
	{
		lua_pushboolean(L, p->IsScreenPrepared(luaL_checkstring(L, 1)));
		return 1;
	}
	static int ScreenClassExists(ScreenManager *p, lua_State *L)
	{
		lua_pushboolean(L, ScreenManager::IsScreenClassRegistered(luaL_checkstring(L, 1)));
		return 1;
	}
	static int AddNewScreenToTop(ScreenManager *p, lua_State *L)
	{
		const std::string sName = luaL_checkstring(L, 1);
		CheckScreenNameForLua(L, sName);
		ScreenMessage sm = SM_None;
		if (!lua_isnoneornil(L, 2))
			sm = ScreenMessageFromName(luaL_checkstring(L, 2));
		p->AddNewScreenToTop(sName, sm);
		COMMON_RETURN_SELF;
	}
	static int ZeroNextUpdate(ScreenManager *p, lua_State *L)
	{
		p->ZeroNextUpdate();
		COMMON_RETURN_SELF;
	}
	static int ReloadOverlayScreens(ScreenManager *p, lua_State *L)
	{
		p->ReloadOverlayScreens();
		COMMON_RETURN_SELF;
	}
	static int PlayInvalidSound(ScreenManager *p, lua_State *L)
	{
		p->PlayInvalidSound();
		COMMON_RETURN_SELF;
	}
	static int PlayStartSound(ScreenManager *p, lua_State *L)
	{
		p->PlayStartSound();
		COMMON_RETURN_SELF;
	}
	static int PlayCoinSound(ScreenManager *p, lua_State *L)
	{
		p->PlayCoinSound();
		COMMON_RETURN_SELF;
	}
	static int PlayCancelSound(ScreenManager *p, lua_State *L)
	{
		p->PlayCancelSound();
		COMMON_RETURN_SELF;
	}
	static int PlayScreenshotSound(ScreenManager *p, lua_State *L)
	{
		p->PlayScreenshotSound();
		COMMON_RETURN_SELF;
	}
	static int get_input_redirected(ScreenManager *p, lua_State *L)
	{
		lua_pushboolean(L, p->GetInputRedirected(CheckPlayerNumber(L, 1)));
		return 1;
	}
	static int set_input_redirected(ScreenManager *p, lua_State *L)
	{
		const PlayerNumber pn = CheckPlayerNumber(L, 1);
		luaL_checktype(L, 2, LUA_TBOOLEAN);
		p->SetInputRedirected(pn, lua_toboolean(L, 2) != 0);
		COMMON_RETURN_SELF;
	}

	LunaScreenManager() : Luna<ScreenManager>("ScreenManager")
	{
		ADD_METHOD(SetNewScreen);
		ADD_METHOD(GetTopScreen);
		ADD_METHOD(SystemMessage);
		ADD_METHOD(ScreenIsPrepped);
		ADD_METHOD(ScreenClassExists);
		ADD_METHOD(AddNewScreenToTop);
		ADD_METHOD(ZeroNextUpdate);
		ADD_METHOD(ReloadOverlayScreens);
		ADD_METHOD(PlayInvalidSound);
		ADD_METHOD(PlayStartSound);
		ADD_METHOD(PlayCoinSound);
		ADD_METHOD(PlayCancelSound);
		ADD_METHOD(PlayScreenshotSound);
		ADD_METHOD(get_input_redirected);
		ADD_METHOD(set_input_redirected);
	}
};

LUA_REGISTER_CLASS(ScreenManager)

// The constants of the step-technique header this file carries its own copy of.
namespace
{
	[[maybe_unused]] const char *const TechCountsCategoryNames[] = {"DOUBLESTEP", "BRACKETJACK", "JACK", "JUMP",
		"SLOW_BRACKET", "TWISTED_FOOT", "BRACKETTAP", "HOLDSWITCH", "MINE", "FOOTSWITCH", "MISSED_FOOTSWITCH",
		"FACING", "DISTANCE", "SPIN", "SIDESWITCH", "CROWDED_BRACKET", "OTHER", "TOTAL"};
	[[maybe_unused]] const uint16_t TechCountsBits[] = {0, 1, 2, 4, 8};
}
