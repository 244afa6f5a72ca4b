#include "ThemeManager.h"

#include <algorithm>
#include <map>

#include "lua.h"
#include "lauxlib.h"

#include "IniFile.h"
#include "LuaBinding.h"
#include "LuaHelpers.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "RageDisplay.h"
#include "RageException.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "Regex.h"
#include "SubscriptionManager.h"
#include "ThemeMetric.h"
#include "ActorUtil.h"
#include "ArchHooks.h"
#include "Dialog.h"
#include "GlyphAliases.h"
#include "LocalizedString.h"
#include "MessageManager.h"
#include "PlayerNumber.h"
#include "Preference.h"
#include "Profile.h"
#include "ProfileManager.h"
#include "ScreenDimensions.h"

ThemeManager *THEME = nullptr;
void (*ThemeManager::s_pThemeChangedCallback)() = nullptr;
ThemeManager::ThemeChangeRequestHandler ThemeManager::s_pThemeChangeRequestHandler = nullptr;

LoadedThemeData *g_pLoadedThemeData = nullptr;

namespace
{
	const std::string BASE_THEME_NAME = "_fallback";
	const std::string BASE_LANGUAGE = "en";
	const std::string THEMES_DIR = "Themes/";
	const std::string THEME_INFO_INI = "ThemeInfo.ini";
	constexpr size_t MAX_THEME_CHAIN = 20;
	constexpr int MAX_GROUP_STEPS = 100;
	constexpr int MAX_REDIRECT_DEPTH = 100;

	// Constant-initialised, so metric objects of any static initialiser find it.
	SubscriptionManager<IThemeMetric> g_Subscribers;

	std::deque<std::string> g_ThemeChain;
	unsigned g_iMetricsGeneration = 0;
	std::map<std::string, ThemeManager::PathInfo> g_PathCache[NUM_ThemeElementCategory];

	struct BuiltinMetricDefault
	{
		const char *group;
		const char *name;
		const char *value;
	};
	const BuiltinMetricDefault BuiltinMetricDefaults[] = {
		{"Common", "AutoSetStyle", "true"},
		{"Screen", "ShowTouchMenuButtons", "false"},
		{"Screen", "TouchBackButton", "false"},
		{"Common", "MouseActsAsTouch", "true"},
		{"Common", "Game", "\"wdr\""},
		{"ActorFrameTexture", "ContentsFollowAlignment", "true"},
		{"ScreenTitleMenu", "ExtraChoiceNames", "\"ScreenKorrindaleMenu\""},
		{"ScreenSelectMusic", "LuaSelectsSteps", "true"},
		{"ScreenSelectMusic", "ShowBuiltInDisplays", "false"},
		{"ScreenSelectMusic", "BeginCommandFirst", "true"},
		{"ScreenGameplay", "ShowBuiltInDisplays", "false"},
		{"ScreenGameplay", "ThemeSongTransitions", "true"},
		{"MusicWheel", "UseSections", "false"},
		{"MusicWheel", "ShowRoulette", "false"},
		{"MusicWheel", "ShowRandom", "false"},
		{"MusicWheel", "ShowPortal", "false"},
		{"MusicWheelItem", "SingleItemGraphic", "true"},
		{"Gameplay", "MinScoreToContinueCombo", "'TapNoteScore_W15'"},
		{"Gameplay", "MinScoreToMaintainCombo", "'TapNoteScore_W15'"},
		{"Gameplay", "MaxScoreToIncrementMissCombo", "'TapNoteScore_LiftMiss'"},
		{"Player", "TickHolds", "true"},
		{"Player", "HideEveryHitNote", "true"},
	};

	const char *BuiltinDefault(const std::string &group, const std::string &name)
	{
		for (const BuiltinMetricDefault &row : BuiltinMetricDefaults)
			if (group == row.group && name == row.name)
				return row.value;
		return nullptr;
	}

	bool GetRawValue(const IniFile &table, const std::string &group, const std::string &name, std::string &value)
	{
		return table.GetValue(group, name, value);
	}

	bool EqualsNoCase(const std::string &a, const std::string &b)
	{
		return a.size() == b.size() && CompareNoCase(a, b) == 0;
	}

	void ReplaceAll(std::string &text, const std::string &from, const std::string &to)
	{
		size_t pos = 0;
		while ((pos = text.find(from, pos)) != std::string::npos)
		{
			text.replace(pos, from.size(), to);
			pos += to.size();
		}
	}

	std::string Lowercase(std::string text)
	{
		for (char &c : text)
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		return text;
	}

	const char *ThemeElementCategoryNames[] = {"BGAnimations", "Fonts", "Graphics", "Sounds", "Other", "Lights"};
}

XToString(ThemeElementCategory);
StringToX(ThemeElementCategory);
LuaXType(ThemeElementCategory);

std::string PseudoLocalizeText(std::string text)
{
	static const char *const replacements[][2] = {
		{"a", "\xC3\xA0\xC3\xA1"}, {"A", "\xC3\x80\xC3\x80"}, {"e", "\xC3\xA9\xC3\xA9"}, {"E", "\xC3\x89\xC3\x89"},
		{"i", "\xC3\xAD\xC3\xAD"}, {"I", "\xC3\x8D\xC3\x8D"}, {"o", "\xC3\xB3\xC3\xB3"}, {"O", "\xC3\x93\xC3\x93"},
		{"u", "\xC3\xBC\xC3\xBC"}, {"U", "\xC3\x9C\xC3\x9C"}, {"n", "\xC3\xB1"}, {"N", "\xC3\x91"},
		{"c", "\xC3\xA7"}, {"C", "\xC3\x87"}, {"?", " ?"}, {"!", " !"},
	};
	for (const auto &row : replacements)
		ReplaceAll(text, row[0], row[1]);
	return text;
}

// ---- Construction ----

ThemeManager::ThemeManager()
{
	THEME = this;
	++g_iMetricsGeneration;
	if (LUA == nullptr)
		return;
	lua_State *L = LUA->Get();
	PushSelf(L);
	lua_setglobal(L, "THEME");
	LUA->Release(L);
}

ThemeManager::~ThemeManager()
{
	++g_iMetricsGeneration;
	g_ThemeChain.clear();
	delete g_pLoadedThemeData;
	g_pLoadedThemeData = nullptr;
	if (LUA != nullptr)
		LUA->UnsetGlobal("THEME");
	if (THEME == this)
		THEME = nullptr;
}

void ThemeManager::ForwardThemeChangeRequest(const std::string &name)
{
	if (s_pThemeChangeRequestHandler != nullptr)
		s_pThemeChangeRequestHandler(name);
	else if (LOG != nullptr)
		LOG->LogWarning("Theme change to \"%s\" requested with no game loop to make it", name.c_str());
}

void ThemeManager::PushSelf(lua_State *L)
{
	Luna<ThemeManager>::PushObject(L, this);
}

// ---- Theme folders and information ----

bool ThemeManager::IsThemeSelectable(const std::string &name)
{
	return name.empty() || name[0] != '_';
}

std::string ThemeManager::GetThemeDirectory(const std::string &name)
{
	return THEMES_DIR + name + "/";
}

std::string ThemeManager::GetMetricsIniPath(const std::string &name)
{
	return GetThemeDirectory(name) + "metrics.ini";
}

bool ThemeManager::HasNoMetricsFile(const std::string &name)
{
	return FILEMAN == nullptr || !DoesFileExist(GetMetricsIniPath(name));
}

std::string ThemeManager::GetThemeDisplayName(const std::string &name)
{
	IniFile ini;
	if (FILEMAN != nullptr)
		ini.LoadFromPath(GetThemeDirectory(name) + THEME_INFO_INI);
	std::string value;
	if (ini.GetValue("ThemeInfo", "DisplayName", value))
		return value;
	return name;
}

std::string ThemeManager::GetThemeAuthor(const std::string &name)
{
	IniFile ini;
	if (FILEMAN != nullptr)
		ini.LoadFromPath(GetThemeDirectory(name) + THEME_INFO_INI);
	std::string value;
	if (ini.GetValue("ThemeInfo", "Author", value))
		return value;
	return "[unknown author]";
}

std::string ThemeManager::MakeElementName(const std::string &group, const std::string &element)
{
	return group.empty() ? element : group + " " + element;
}

std::string ThemeManager::GetSystemLanguage()
{
	return ArchHooks::GetSystemLanguage();
}

bool ThemeManager::UsesFallbackSupplement() const
{
	return g_pLoadedThemeData != nullptr && g_pLoadedThemeData->bFallbackLoaded;
}

// ---- Installed themes and languages ----

void ThemeManager::GetThemeNames(std::vector<std::string> &out)
{
	out.clear();
	GetDirListing(THEMES_DIR + "*", out, true, false);
	RemoveVersionControlEntries(out);
	RemoveDotUnderscoreEntries(out);
	out.erase(std::remove_if(out.begin(), out.end(), [](const std::string &name) { return LacksMetricsFile(name); }),
		out.end());
}

bool ThemeManager::DoesThemeExist(const std::string &name)
{
	std::vector<std::string> names;
	GetThemeNames(names);
	return std::any_of(names.begin(), names.end(), [&](const std::string &n) { return EqualsNoCase(n, name); });
}

bool ThemeManager::IsThemeUsable(const std::string &name)
{
	return IsThemeSelectable(name) && !name.empty() && DoesThemeExist(name);
}

void ThemeManager::GetSelectableThemeNames(std::vector<std::string> &out)
{
	GetThemeNames(out);
	out.erase(std::remove_if(out.begin(), out.end(), [](const std::string &n) { return !IsThemeSelectable(n); }),
		out.end());
}

int ThemeManager::GetNumSelectableThemes()
{
	std::vector<std::string> names;
	GetSelectableThemeNames(names);
	return static_cast<int>(names.size());
}

namespace
{
	std::string NextInList(const std::vector<std::string> &names, const std::string &current)
	{
		// An empty list has no next theme: the current one stays.
		if (names.empty())
			return current;
		const size_t n = names.size();
		for (size_t i = 0; i < n; ++i)
			if (EqualsNoCase(names[i], current))
				return names[(i + 1) % n];
		return names[(n + 1) % n];
	}
}

std::string ThemeManager::GetNextTheme()
{
	std::vector<std::string> names;
	GetThemeNames(names);
	return NextInList(names, m_sCurThemeName);
}

std::string ThemeManager::GetNextSelectableTheme()
{
	std::vector<std::string> names;
	GetSelectableThemeNames(names);
	return NextInList(names, m_sCurThemeName);
}

std::vector<std::string> ThemeManager::GetThemeChain() const
{
	return std::vector<std::string>(g_ThemeChain.begin(), g_ThemeChain.end());
}

std::string ThemeManager::GetLanguageFilePath(const std::string &themeName, const std::string &language)
{
	return GetThemeDirectory(themeName) + "Languages/" + language + ".ini";
}

void ThemeManager::ListExtraLanguageFiles(const std::string &themeName, const std::string &language,
	std::vector<std::string> &out)
{
	GetDirListing(GetThemeDirectory(themeName) + "Languages/" + language + " *.ini", out, false, true);
}

void ThemeManager::LoadLanguageFiles(IniFile &ini, const std::string &themeName, const std::string &language)
{
	std::vector<std::string> extra;
	ListExtraLanguageFiles(themeName, language, extra);
	for (const std::string &path : extra)
		ini.LoadFromPath(path);
	ini.LoadFromPath(GetLanguageFilePath(themeName, BASE_LANGUAGE));
	if (!EqualsNoCase(language, BASE_LANGUAGE))
		ini.LoadFromPath(GetLanguageFilePath(themeName, language));
}

void ThemeManager::GetLanguagesForTheme(const std::string &themeName, std::vector<std::string> &out)
{
	std::vector<std::string> files;
	GetDirListing(GetThemeDirectory(themeName) + "Languages/*.ini", files, false, false);
	for (const std::string &file : files)
	{
		if (EqualsNoCase(file, "metrics.ini") || file.find(' ') != std::string::npos)
			continue;
		out.push_back(file.substr(0, file.size() - 4));
	}
}

void ThemeManager::GetLanguages(std::vector<std::string> &out)
{
	out.clear();
	for (const std::string &theme : g_ThemeChain)
		GetLanguagesForTheme(theme, out);
	std::sort(out.begin(), out.end(), LessNoCase);
	out.erase(std::unique(out.begin(), out.end(), EqualsNoCase), out.end());
}

bool ThemeManager::DoesLanguageExist(const std::string &language)
{
	std::vector<std::string> languages;
	GetLanguages(languages);
	return std::any_of(languages.begin(), languages.end(),
		[&](const std::string &l) { return EqualsNoCase(l, language); });
}

// ---- Loading a theme with its chain ----

void ThemeManager::LoadChainLoop(const std::string &themeName, const std::string &language, std::string &lastName)
{
	bool loadedBase = false;
	std::string name = themeName;
	for (;;)
	{
		if (g_ThemeChain.size() >= MAX_THEME_CHAIN)
		{
			if (LOG != nullptr)
				LOG->LogWarning("Circular theme fallback references detected.");
			break;
		}
		g_ThemeChain.push_back(name);
		lastName = name;

		IniFile metrics;
		metrics.LoadFromPath(GetMetricsIniPath(name));
		IniFile strings;
		LoadLanguageFiles(strings, name, language);

		const std::string staticPath = GetThemeDirectory(name) + "Static.ini";
		IniFile staticIni;
		if (m_iThemeWidth == 0 && DoesFileExist(staticPath) && staticIni.LoadFromPath(staticPath))
		{
			int width = 0, height = 0;
			if (staticIni.GetValue("Options", "ThemeWidth", width) &&
				staticIni.GetValue("Options", "ThemeHeight", height) && width > 0 && height > 0)
			{
				m_iThemeWidth = width;
				m_iThemeHeight = height;
			}
		}

		bool isBase = EqualsNoCase(name, BASE_THEME_NAME);
		metrics.GetValue("Global", "IsBaseTheme", isBase);
		if (isBase)
			loadedBase = true;

		std::string next;
		if (!metrics.GetValue("Global", "FallbackTheme", next))
			next = (!EqualsNoCase(name, BASE_THEME_NAME) && !loadedBase) ? BASE_THEME_NAME : "";

		MergeIniUnder(&metrics, &g_pLoadedThemeData->iniMetrics);
		MergeIniUnder(&strings, &g_pLoadedThemeData->iniStrings);

		if (next.empty())
			break;
		name = next;
	}
}

void ThemeManager::ApplyMetricOverrides()
{
	static const Regex override_("^([^=]+)::([^=]+)=(.*)$");
	std::string argument;
	for (int i = 0; FindCommandLineOption("metric", i, &argument); ++i)
	{
		std::vector<std::string> parts;
		if (!override_.MatchGroups(argument, parts))
			RageException::Throw("Invalid argument \"--metric=%s\".", argument.c_str());
		g_pLoadedThemeData->iniMetrics.SetValue(parts[0], parts[1], parts[2]);
	}
}

void ThemeManager::LoadThemeChain(const std::string &themeName, const std::string &language)
{
	if (g_pLoadedThemeData == nullptr)
		g_pLoadedThemeData = new LoadedThemeData;
	g_pLoadedThemeData->ClearAll();
	g_ThemeChain.clear();
	++g_iMetricsGeneration;

	m_sCurThemeName = themeName;
	m_sCurLanguage = language;
	m_iThemeWidth = 0;
	m_iThemeHeight = 0;

	std::string lastName;
	LoadChainLoop(themeName, language, lastName);

	if (!EqualsNoCase(lastName, BASE_THEME_NAME) && DoesThemeExist(BASE_THEME_NAME))
	{
		g_ThemeChain.push_back(BASE_THEME_NAME);
		g_pLoadedThemeData->iniFallbackMetrics.LoadFromPath(GetMetricsIniPath(BASE_THEME_NAME));
		LoadLanguageFiles(g_pLoadedThemeData->iniFallbackStrings, BASE_THEME_NAME, language);
		g_pLoadedThemeData->bFallbackLoaded = true;
	}

	ApplyMetricOverrides();

	if (LOG != nullptr)
	{
		LOG->SetKeyedLine("theme", "Theme: %s", m_sCurThemeName.c_str());
		LOG->SetKeyedLine("language", "Language: %s", m_sCurLanguage.c_str());
	}
}

// ---- Metric objects ----

void ThemeManager::RegisterMetric(IThemeMetric *metric)
{
	g_Subscribers.Subscribe(metric);
	if (THEME != nullptr && !THEME->GetCurThemeName().empty())
		metric->Read();
}

void ThemeManager::UnregisterMetric(IThemeMetric *metric)
{
	g_Subscribers.Unsubscribe(metric);
}

void ThemeManager::ReloadAllMetrics()
{
	++g_iMetricsGeneration;
	if (g_Subscribers.m_pSubscribers == nullptr)
		return;
	// A metric's Read may construct or destroy other metric objects
	// (localized strings do): walk a copy and skip the departed.
	const std::set<IThemeMetric *> metrics = *g_Subscribers.m_pSubscribers;
	for (IThemeMetric *metric : metrics)
		if (g_Subscribers.m_pSubscribers->count(metric) != 0)
			metric->Read();
}

unsigned ThemeManager::GetMetricsGeneration()
{
	return g_iMetricsGeneration;
}

std::string ThemeManager::GetBaseThemeMetricRaw(const std::string &group, const std::string &name)
{
	IniFile metrics;
	std::string value;
	if (DoesThemeExist(BASE_THEME_NAME) && metrics.LoadFromPath(GetMetricsIniPath(BASE_THEME_NAME)))
		metrics.GetValue(group, name, value);
	return value;
}

void ThemeManager::ClearAllMetrics()
{
	if (g_Subscribers.m_pSubscribers == nullptr)
		return;
	for (IThemeMetric *metric : *g_Subscribers.m_pSubscribers)
		metric->Clear();
}

// ---- Metric look-up ----

std::string ThemeManager::GetNextFallbackGroup(const IniFile &table, const std::string &group)
{
	std::string expression;
	if (!GetRawValue(table, group, "Fallback", expression) || LUA == nullptr)
		return std::string();
	lua_State *L = LUA->Get();
	LuaRunExpression(L, expression, "");
	std::string next;
	if (!LuaReadString(L, next, -1))
		next.clear();
	lua_pop(L, 1);
	LUA->Release(L);
	return next;
}

std::string ThemeManager::GetMetricsGroupFallback(const std::string &group)
{
	ASSERT(g_pLoadedThemeData != nullptr);
	const LoadedThemeData &data = *g_pLoadedThemeData;
	if (data.bFallbackLoaded && data.iniMetrics.GetChild(group) == nullptr)
		return GetMetricsGroupFallback(data.iniFallbackMetrics, group);
	return GetMetricsGroupFallback(data.iniMetrics, group);
}

bool ThemeManager::GetMetricRawRecordingGroups(const IniFile &table, const IniFile &fallbacks, std::string &group,
	const std::string &name, std::string &value, std::vector<std::string> *visited)
{
	for (int step = 0; step < MAX_GROUP_STEPS; ++step)
	{
		if (visited != nullptr)
			visited->push_back(group);
		if (GetRawValue(table, group, name, value))
			return true;
		if (name == "Fallback")
			return false;
		group = GetMetricsGroupFallback(fallbacks, group);
		if (group.empty())
			return false;
	}
	ReportScriptErrorFmt("Infinite recursion looking up theme metric \"%s::%s\".", group.c_str(), name.c_str());
	return false;
}

bool ThemeManager::GetMetricRawSingleLayer(const IniFile &table, const IniFile &fallbacks, std::string &group,
	const std::string &name, std::string &value)
{
	return GetMetricRawRecordingGroups(table, fallbacks, group, name, value, nullptr);
}

void ThemeManager::CollectMetricNamesWithPrefix(const IniFile &table, const std::string &group,
	const std::string &prefix, std::set<std::string> &out)
{
	std::string g = group;
	for (int step = 0; step < MAX_GROUP_STEPS && !g.empty(); ++step)
	{
		if (const XNode *section = table.GetChild(g))
		{
			const auto &attrs = section->GetAttrs();
			for (auto it = attrs.lower_bound(prefix); it != attrs.end() && HasPrefix(it->first, prefix); ++it)
				out.insert(it->first);
		}
		g = GetMetricsGroupFallback(table, g);
	}
}

void ThemeManager::GetMetricNamesWithPrefix(const std::string &group, const std::string &prefix,
	std::set<std::string> &out)
{
	ASSERT(g_pLoadedThemeData != nullptr);
	CollectMetricNamesWithPrefix(g_pLoadedThemeData->iniMetrics, group, prefix, out);
	if (out.empty() && g_pLoadedThemeData->bFallbackLoaded)
		CollectMetricNamesWithPrefix(g_pLoadedThemeData->iniFallbackMetrics, group, prefix, out);
}

namespace
{
	// Metric names that moved to other groups, answered from the main metrics.
	bool MapOldMetricName(const IniFile &metrics, const std::string &group, const std::string &name,
		std::string &value)
	{
		if (group == "ScoreKeeperNormal")
		{
			if (HasPrefix(name, "GradeWeight"))
				return GetRawValue(metrics, "ScoreKeeper", "PercentScoreWeight" + name.substr(11), value);
			return GetRawValue(metrics, "ScoreKeeper", name, value);
		}
		if (group == "LifeMeterBar")
			return GetRawValue(metrics, "LifeMeter", name, value);
		if (group == "PlayerStageStats")
		{
			if (HasPrefix(name, "GradePercentTier"))
			{
				std::string tier;
				if (!GetRawValue(metrics, "PlayerStageStats", "GradeTier" + name.substr(16), tier))
					return false;
				value = FormatString("%f", ParseFloat(tier) / 100000.0f);
				return true;
			}
			if ((name == "GradeTier01IsAllW2s" || name == "GradeTier02IsAllW2s") &&
				metrics.GetChild("PlayerStageStats") != nullptr &&
				metrics.GetChild("PlayerStageStats")->GetAttr("GradeTier01") != nullptr)
			{
				value = "false";
				return true;
			}
		}
		return false;
	}
}

bool ThemeManager::GetMetricRaw(const IniFile &table, const std::string &group, const std::string &name,
	std::string &value)
{
	ASSERT(name != "");
	ASSERT(g_pLoadedThemeData != nullptr);
	LoadedThemeData &data = *g_pLoadedThemeData;
	const bool isMetrics = &table == &data.iniMetrics;
	const bool isStrings = &table == &data.iniStrings;
	if (!data.bFallbackLoaded || name == "Fallback" || (!isMetrics && !isStrings))
	{
		std::string g = group;
		return GetMetricRawSingleLayer(table, data.iniMetrics, g, name, value);
	}

	if (isMetrics && !GetRawValue(table, group, name, value) && MapOldMetricName(table, group, name, value))
		return true;

	const IniFile &layer = isMetrics ? data.iniFallbackMetrics : data.iniFallbackStrings;
	std::vector<std::string> visited;
	std::string g = group;
	for (int step = 0; step < MAX_GROUP_STEPS && !g.empty(); ++step)
	{
		visited.push_back(g);
		if (GetRawValue(table, g, name, value))
			return true;
		if (isMetrics)
		{
			if (const char *builtin = BuiltinDefault(g, name))
			{
				value = builtin;
				return true;
			}
		}
		if (data.iniMetrics.GetChild(g) == nullptr && GetRawValue(layer, g, name, value))
			return true;
		g = GetMetricsGroupFallback(g);
	}

	for (const std::string &visitedGroup : visited)
	{
		std::string lg = visitedGroup;
		if (GetMetricRawSingleLayer(layer, data.iniFallbackMetrics, lg, name, value))
			return true;
	}
	return false;
}

std::string ThemeManager::GetMetricRawOrReport(const IniFile &table, const std::string &group, const std::string &name)
{
	for (;;)
	{
		std::string value;
		if (GetMetricRaw(table, group, name, value))
			return value;

		ASSERT(g_pLoadedThemeData != nullptr);
		const bool isMetrics = &table == &g_pLoadedThemeData->iniMetrics;
		ASSERT(isMetrics || &table == &g_pLoadedThemeData->iniStrings);
		const std::string kind = isMetrics ? "Metric" : "String";
		const std::string message =
			FormatString("%s \"%s::%s\" is missing.", kind.c_str(), group.c_str(), name.c_str());
		const int answer = ReportScriptError(message, "", true);
		const std::string curMetrics = GetMetricsIniPath(m_sCurThemeName);
		const std::string baseMetrics = GetMetricsIniPath(BASE_THEME_NAME);
		switch (answer)
		{
		case ScriptErrorAnswer::Retry:
			ReloadMetrics();
			continue;
		case ScriptErrorAnswer::Ignore:
			if (LOG != nullptr)
				LOG->LogUser(kind, group + "::" + name, "could not be found in \"%s\" or \"%s\".",
					curMetrics.c_str(), baseMetrics.c_str());
			return std::string();
		case ScriptErrorAnswer::Abort:
			RageException::Throw("%s \"%s::%s\" could not be found in \"%s\"' or \"%s\".", kind.c_str(),
				group.c_str(), name.c_str(), curMetrics.c_str(), baseMetrics.c_str());
		default:
			FAIL_M("Unexpected answer to Abort/Retry/Ignore dialog");
		}
	}
}

void ThemeManager::PushMetric(lua_State *L, const std::string &group, const std::string &name)
{
	if (group.empty() || name.empty())
	{
		ReportScriptError("PushMetric:  Attempted to fetch metric with empty group name or empty value name.");
		lua_pushnil(L);
		return;
	}
	ASSERT(g_pLoadedThemeData != nullptr);
	std::string text = GetMetricRawOrReport(g_pLoadedThemeData->iniMetrics, group, name);
	const std::string chunkName = FormatString("%s::%s", group.c_str(), name.c_str());
	if (HasSuffix(name, "Command"))
	{
		LuaCompileCommandString(L, text, chunkName, false);
		return;
	}
	if (!text.empty() && text[0] == '+')
		text.erase(0, 1);
	LuaRunExpression(L, text, chunkName);
}

namespace
{
	template <class T, class Reader>
	T ReadMetric(ThemeManager &theme, const std::string &group, const std::string &name, Reader reader)
	{
		lua_State *L = LUA->Get();
		theme.PushMetric(L, group, name);
		T value{};
		reader(L, value);
		lua_pop(L, 1);
		LUA->Release(L);
		return value;
	}
}

std::string ThemeManager::GetMetric(const std::string &group, const std::string &name)
{
	return ReadMetric<std::string>(*this, group, name, [](lua_State *L, std::string &v) {
		if (lua_type(L, -1) != LUA_TSTRING || !LuaReadString(L, v, -1))
			v.clear();
	});
}

int ThemeManager::GetMetricI(const std::string &group, const std::string &name)
{
	return ReadMetric<int>(*this, group, name, [](lua_State *L, int &v) { LuaReadInt(L, v, -1); });
}

float ThemeManager::GetMetricF(const std::string &group, const std::string &name)
{
	return ReadMetric<float>(*this, group, name, [](lua_State *L, float &v) { LuaReadFloat(L, v, -1); });
}

bool ThemeManager::GetMetricB(const std::string &group, const std::string &name)
{
	return ReadMetric<bool>(*this, group, name, [](lua_State *L, bool &v) { LuaReadBool(L, v, -1); });
}

RageColor ThemeManager::GetMetricC(const std::string &group, const std::string &name)
{
	return ReadMetric<RageColor>(*this, group, name, [](lua_State *L, RageColor &v) {
		if (lua_istable(L, -1))
			LuaReadRageColor(L, v, -1);
		else
			v = RageColor(0, 0, 0, 0);
	});
}

void ThemeManager::GetMetricLua(const std::string &group, const std::string &name, LuaReference &out)
{
	lua_State *L = LUA->Get();
	PushMetric(L, group, name);
	out.TakeFromStack(L);
	LUA->Release(L);
}

AutoPtrCopyOnWrite<LuaReference> ThemeManager::GetMetricLuaShared(const std::string &group, const std::string &name)
{
	auto *ref = new LuaReference;
	GetMetricLua(group, name, *ref);
	return AutoPtrCopyOnWrite<LuaReference>(ref);
}

LuaReference ThemeManager::GetMetricLuaValue(const std::string &group, const std::string &name)
{
	LuaReference ref;
	GetMetricLua(group, name, ref);
	return ref;
}

bool ThemeManager::HasMetric(const std::string &group, const std::string &name)
{
	if (group.empty() || name.empty())
		return false;
	ASSERT(g_pLoadedThemeData != nullptr);
	std::string value;
	return GetMetricRaw(g_pLoadedThemeData->iniMetrics, group, name, value);
}

bool ThemeManager::HasString(const std::string &group, const std::string &name)
{
	if (group.empty() || name.empty())
		return false;
	ASSERT(g_pLoadedThemeData != nullptr);
	std::string value;
	return GetMetricRaw(g_pLoadedThemeData->iniStrings, group, name, value);
}

namespace
{
	// Pseudo-localizes the text outside "%{...}" markers; an unclosed marker
	// runs to the end of the text and is copied unchanged.
	std::string PseudoLocalizeOutsideMarkers(const std::string &text)
	{
		std::string result;
		size_t pos = 0;
		while (pos < text.size())
		{
			const size_t open = text.find("%{", pos);
			if (open == std::string::npos)
			{
				result += PseudoLocalize(text.substr(pos));
				break;
			}
			result += PseudoLocalize(text.substr(pos, open - pos));
			const size_t close = text.find('}', open + 2);
			const size_t end = close == std::string::npos ? text.size() : close + 1;
			result += text.substr(open, end - open);
			pos = end;
		}
		return result;
	}
}

std::string ThemeManager::GetString(const std::string &group, const std::string &name)
{
	if (group.empty() || name.empty())
	{
		ReportScriptError("PushMetric:  Attempted to fetch metric with empty group name or empty value name.");
		return std::string();
	}
	std::string key = name;
	ReplaceAll(key, "\r\n", "\\n");
	ReplaceAll(key, "\n", "\\n");
	ASSERT(g_pLoadedThemeData != nullptr);
	std::string text = GetMetricRawOrReport(g_pLoadedThemeData->iniStrings, group, key);
	ReplaceTextMarkers(text);
	ReplaceAll(text, "\\n", "\n");
	if (m_bPseudoLocalize)
		text = PseudoLocalizeOutsideMarkers(text);
	return text;
}

std::string ThemeManager::GetCommonString(const std::string &name)
{
	std::string text = GetString("Common", name);
	ReplaceAll(text, "::", "\n");
	return text;
}

void ThemeManager::GetOptionNames(std::vector<std::string> &out)
{
	ASSERT(g_pLoadedThemeData != nullptr);
	const XNode *main = g_pLoadedThemeData->iniStrings.GetChild("OptionNames");
	if (main != nullptr)
		for (const auto &[key, value] : main->GetAttrs())
			out.push_back(key);
	if (!g_pLoadedThemeData->bFallbackLoaded)
		return;
	const XNode *layer = g_pLoadedThemeData->iniFallbackStrings.GetChild("OptionNames");
	if (layer != nullptr)
		for (const auto &[key, value] : layer->GetAttrs())
			if (main == nullptr || main->GetAttr(key) == nullptr)
				out.push_back(key);
}

void ThemeManager::ReplaceTextMarkers(std::string &text)
{
	GlyphAliases::ReplaceMarkers(text);
}

// ---- Element paths ----

std::string ThemeManager::GetBlankGraphicPath()
{
	return THEMES_DIR + BASE_THEME_NAME + "/" + ThemeElementCategoryToString(EC_GRAPHICS) + "/_blank.png";
}

void ThemeManager::ClearThemePathCache()
{
	for (auto &cache : g_PathCache)
		cache.clear();
}

void ThemeManager::FilterFilesByLanguage(std::vector<std::string> &paths)
{
	if (paths.size() <= 1)
		return;
	const auto contains = [](const std::string &path, const std::string &marker) {
		return Lowercase(path).find(marker) != std::string::npos;
	};
	const std::string languages[] = {m_sCurLanguage, BASE_LANGUAGE};
	for (const std::string &language : languages)
	{
		const std::string marker = "(lang " + Lowercase(language) + ")";
		if (LOG != nullptr)
			LOG->LogTrace("try \"%s\"", marker.c_str());
		// Matching entries to the front by a two-ended exchange.
		size_t front = 0, back = paths.size();
		for (;;)
		{
			while (front < back && contains(paths[front], marker))
				++front;
			while (back > front && !contains(paths[back - 1], marker))
				--back;
			if (front >= back)
				break;
			std::swap(paths[front], paths[back - 1]);
		}
		if (front == 0)
			continue;
		if (front == 1)
			paths.resize(1);
		return;
	}
}

bool ThemeManager::GetPathInfoFromTheme(PathInfo &out, const std::string &themeName, ThemeElementCategory category,
	const std::string &group, const std::string &element)
{
	return SearchOneTheme(out, themeName, category, group, element, 0);
}

namespace
{
	bool KeepsEntry(ThemeElementCategory category, std::string &entry)
	{
		if (category == EC_OTHER || FileExtension(entry) == "redir")
			return true;
		switch (ActorUtil::GetFileType(entry))
		{
		case FT_Directory:
			if (DoesFileExist(entry + "/default.xml"))
				entry += "/default.xml";
			else if (DoesFileExist(entry + "/default.lua"))
				entry += "/default.lua";
			else
				return category == EC_BGANIMATIONS || category == EC_GRAPHICS || category == EC_LIGHTS;
			return true;
		case FT_Sound:
			return category == EC_SOUNDS;
		case FT_Ini:
			return category == EC_FONTS;
		case FT_Bitmap:
			return category == EC_BGANIMATIONS || category == EC_GRAPHICS || category == EC_SOUNDS ||
			       category == EC_LIGHTS;
		case FileType_Invalid:
			return false;
		default:
			return category == EC_BGANIMATIONS || category == EC_GRAPHICS || category == EC_SOUNDS;
		}
	}
}

bool ThemeManager::SearchOneTheme(PathInfo &out, const std::string &themeName, ThemeElementCategory category,
	const std::string &group, const std::string &element, int depth)
{
	const std::string folder = GetThemeDirectory(themeName) + ThemeElementCategoryToString(category) + "/";
	const std::string stem = GetElementFileStem(group, element);

	std::vector<std::string> entries;
	if (element.find('.') != std::string::npos)
		GetDirListing(folder + stem, entries, false, true);
	else
	{
		std::vector<std::string> listed;
		GetDirListing(folder + stem + "*", listed, false, true);
		for (std::string &entry : listed)
			if (KeepsEntry(category, entry))
				entries.push_back(entry);
	}
	if (entries.empty())
		return false;

	FilterFilesByLanguage(entries);

	if (entries.size() > 1)
	{
		g_PathCache[category].clear();
		const std::string message = FormatString("ThemeManager:  There is more than one theme element that "
							 "matches '%s/%s/%s'.  Please remove all but one of these matches: ",
					    themeName.c_str(), ThemeElementCategoryToString(category).c_str(),
					    stem.c_str()) +
					    JoinStrings(", ", entries);
		switch (ReportScriptError(message, "", true))
		{
		case ScriptErrorAnswer::Abort:
			RageException::Throw("%s", message.c_str());
		case ScriptErrorAnswer::Retry:
			ReloadMetrics();
			return SearchOneTheme(out, themeName, category, group, element, depth);
		default:
			break;
		}
	}

	const std::string &path = entries[0];
	if (CompareNoCase(FileExtension(path), "redir") != 0)
	{
		out.sResolvedPath = path;
		out.sMatchGroup = group;
		out.sMatchElement = element;
		return true;
	}
	return FollowRedirect(out, path, themeName, category, group, element, depth);
}

bool ThemeManager::FollowRedirect(PathInfo &out, const std::string &redirectPath, const std::string &themeName,
	ThemeElementCategory category, const std::string &group, const std::string &element, int depth)
{
	std::string line;
	GetFileContents(redirectPath, line, true);
	std::string newGroup, newElement;
	const size_t blank = line.find(' ');
	if (blank == std::string::npos)
		newElement = line;
	else
	{
		newGroup = line.substr(0, blank);
		newElement = line.substr(blank + 1);
	}

	if (GetPathInfoAt(out, category, newGroup, newElement, true, depth + 1))
		return true;
	// A redirect cycle was already reported; answer not found without more questions.
	if (m_bRedirectCycle)
		return false;

	const std::string message = FormatString("ThemeManager:  The redirect '%s' points to the file '%s', which does "
						 "not exist. Verify that this redirect is correct.",
		redirectPath.c_str(), line.c_str());
	switch (ReportScriptError(message, "", true))
	{
	case ScriptErrorAnswer::Retry:
		ReloadMetrics();
		return SearchOneTheme(out, themeName, category, group, element, depth);
	case ScriptErrorAnswer::Ignore:
		return SubstituteMissing(out, category, depth);
	default:
		RageException::Throw("%s", message.c_str());
	}
}

bool ThemeManager::SubstituteMissing(PathInfo &out, ThemeElementCategory category, int depth)
{
	return GetPathInfoAt(out, category, "", "_missing", false, depth + 1);
}

bool ThemeManager::GetPathInfoInChain(PathInfo &out, ThemeElementCategory category, const std::string &group,
	const std::string &element)
{
	return GetPathInfoInChainAt(out, category, group, element, 0);
}

bool ThemeManager::GetPathInfoInChainAt(PathInfo &out, ThemeElementCategory category, const std::string &group,
	const std::string &element, int depth)
{
	std::string g = group;
	for (int step = 0; step < MAX_GROUP_STEPS; ++step)
	{
		for (const std::string &theme : std::vector<std::string>(g_ThemeChain.begin(), g_ThemeChain.end()))
		{
			if (SearchOneTheme(out, theme, category, g, element, depth))
				return true;
			if (m_bRedirectCycle)
				return false;
		}
		if (g.empty())
			return false;
		g = GetMetricsGroupFallback(g);
		if (g.empty())
			return false;
	}
	ReportScriptErrorFmt("Infinite recursion looking up theme element \"%s\"", GetElementFileStem(g, element).c_str());
	return false;
}

bool ThemeManager::GetPathInfo(PathInfo &out, ThemeElementCategory category, const std::string &group,
	const std::string &element, bool optional)
{
	m_bRedirectCycle = false;
	const bool found = GetPathInfoAt(out, category, group, element, optional, 0);
	m_bRedirectCycle = false;
	return found;
}

bool ThemeManager::GetPathInfoAt(PathInfo &out, ThemeElementCategory category, const std::string &group,
	const std::string &element, bool optional, int depth)
{
	const std::string key = GetElementFileStem(group, element);
	if (depth > MAX_REDIRECT_DEPTH)
	{
		if (!m_bRedirectCycle)
			ReportScriptErrorFmt("Infinite recursion looking up theme element \"%s\"", key.c_str());
		m_bRedirectCycle = true;
		return false;
	}

	auto &cache = g_PathCache[category];
	if (auto it = cache.find(key); it != cache.end())
	{
		out = it->second;
		return true;
	}

	for (;;)
	{
		if (GetPathInfoInChainAt(out, category, group, element, depth))
		{
			cache[key] = out;
			return true;
		}
		if (m_bRedirectCycle)
			return false;
		if (optional)
		{
			out = PathInfo();
			cache[key] = out;
			return false;
		}

		const std::string categoryFolder = ThemeElementCategoryToString(category);
		const std::string message = "The theme element \"" + categoryFolder + "/" + key + "\" is missing.";
		DialogAnswer answer;
		if (category == EC_LIGHTS)
		{
			if (LOG != nullptr)
				LOG->LogWarning("%s", message.c_str());
			return false;
		}
		if (category == EC_OTHER)
			answer = Dialog::AskAbortRetry(message, "MissingThemeElement");
		else
			answer = Dialog::AskAbortRetryIgnore(message, "MissingThemeElement");

		const std::string elementPath = categoryFolder + "/" + key;
		const std::string curDir = GetCurThemeDirectory();
		const std::string baseDir = GetThemeDirectory(BASE_THEME_NAME);
		const std::string where =
			FormatString("could not be found in \"%s\" or \"%s\".", curDir.c_str(), baseDir.c_str());
		switch (answer)
		{
		case DialogAnswer_Retry:
			ReloadMetrics();
			continue;
		case DialogAnswer_Ignore:
		{
			if (LOG != nullptr)
			{
				LOG->LogUser("Theme element", elementPath, "%s", where.c_str());
				LOG->LogWarning("%s %s", elementPath.c_str(), where.c_str());
			}
			BroadcastScriptError("'" + elementPath + "' " + where);
			if (element == "_missing")
				RageException::Throw("\"_missing\" isn't present in \"%s%s\".", baseDir.c_str(),
					categoryFolder.c_str());
			GetPathInfoAt(out, category, "", "_missing", false, depth);
			cache[key] = out;
			return true;
		}
		case DialogAnswer_Abort:
			if (LOG != nullptr)
				LOG->LogUser("Theme element", elementPath, "%s", where.c_str());
			RageException::Throw("Theme element \"%s/%s\" could not be found in \"%s\" or \"%s\".",
				categoryFolder.c_str(), key.c_str(), curDir.c_str(), baseDir.c_str());
		default:
			FAIL_M(FormatString("%s = %i", "res", static_cast<int>(answer)));
		}
	}
}

std::string ThemeManager::GetElementPath(ThemeElementCategory category, const std::string &group,
	const std::string &element, bool optional)
{
	PathInfo info;
	GetPathInfo(info, category, group, element, optional);
	if (!optional && info.sResolvedPath.empty())
		ReportScriptErrorFmt("Theme element not found and not optional: Category: %s  Metrics group: %s  "
				     "Element name: %s.",
			ThemeElementCategoryToString(category).c_str(), group.c_str(), element.c_str());
	return info.sResolvedPath;
}

// ---- Switching ----

namespace
{
	template <class T>
	Preference<T> *FindPreference(const std::string &name)
	{
		return dynamic_cast<Preference<T> *>(IPreference::FindByName(name));
	}

	std::string PreferenceValue(const std::string &name)
	{
		const auto *preference = FindPreference<std::string>(name);
		return preference != nullptr ? preference->Get() : std::string();
	}
}

void ThemeManager::ChooseUsableTheme(std::string &themeName)
{
	auto *themePref = FindPreference<std::string>("Theme");
	auto *defaultThemePref = FindPreference<std::string>("DefaultTheme");
	const std::string themeDefault = themePref != nullptr ? themePref->GetDefault() : std::string();
	const std::string defaultThemeValue = defaultThemePref != nullptr ? defaultThemePref->Get() : std::string();
	const std::string defaultThemeDefault =
		defaultThemePref != nullptr ? defaultThemePref->GetDefault() : std::string();

	const auto warn = [](const std::string &text) {
		if (LOG != nullptr)
			LOG->LogWarning("%s", text.c_str());
	};
	warn(FormatString("Selected theme '%s' not found.  Trying Theme preference default value '%s'.",
		themeName.c_str(), themeDefault.c_str()));
	themeName = themeDefault;
	if (!IsThemeUsable(themeName))
	{
		warn(FormatString("Theme preference defaults to '%s', which cannot be used.  Trying DefaultTheme "
				  "preference '%s'.",
			themeName.c_str(), defaultThemeValue.c_str()));
		themeName = defaultThemeValue;
	}
	if (!IsThemeUsable(themeName) && IsThemeUsable(defaultThemeDefault))
	{
		warn(FormatString("DefaultTheme preference is '%s', which cannot be found.  Using the default, '%s'.",
			themeName.c_str(), defaultThemeDefault.c_str()));
		themeName = defaultThemeDefault;
		if (defaultThemePref != nullptr)
			defaultThemePref->Set(themeName);
	}
	if (!IsThemeUsable(themeName))
	{
		std::vector<std::string> selectable;
		GetSelectableThemeNames(selectable);
		if (selectable.empty())
			RageException::Throw("No themes found, unable to start tarvoline.");
		warn(FormatString("DefaultTheme preference is '%s', which cannot be found.  Using '%s'.",
			themeName.c_str(), selectable[0].c_str()));
		themeName = selectable[0];
		if (defaultThemePref != nullptr)
			defaultThemePref->Set(themeName);
	}
	if (themePref != nullptr)
		themePref->Set(themeName);
}

void ThemeManager::SwitchThemeAndLanguage(const std::string &themeNameIn, const std::string &languageIn,
	bool pseudoLocalize, bool forceReload)
{
	std::string themeName = themeNameIn;
	if (!IsThemeSelectable(themeName) || !DoesThemeExist(themeName))
		ChooseUsableTheme(themeName);

	std::string language = languageIn;
	if (language.empty())
		language = GetSystemLanguage();
	if (LOG != nullptr)
		LOG->LogTrace("ThemeManager::SwitchThemeAndLanguage: \"%s\", \"%s\"", themeName.c_str(),
			language.c_str());

	if (themeName == m_sCurThemeName && language == m_sCurLanguage && pseudoLocalize == m_bPseudoLocalize &&
		!forceReload)
		return;

	m_bPseudoLocalize = pseudoLocalize;
	const bool themeChanged = themeName != m_sCurThemeName;

	LoadThemeChain(themeName, language);
	ClearThemePathCache();

	if (forceReload || themeChanged)
	{
		if (s_pThemeChangedCallback != nullptr)
			s_pThemeChangedCallback();
		RunThemeScripts();
		if (PROFILEMAN != nullptr)
			Profile::RunCustomLoadFunction(PROFILEMAN->GetMachineProfile(), "/Save/MachineProfile/",
				PlayerNumber_Invalid);
	}

	LocalizedString::SetLocalizerFactory(LocalizedStringImplThemeMetric::Create);
	ReloadAllMetrics();
}

void ThemeManager::SetActiveLanguage(const std::string &languageIn)
{
	std::string language = languageIn;
	if (language.empty())
		language = PreferenceValue("Language");
	if (language.empty())
		language = GetSystemLanguage();
	if (m_sCurThemeName.empty() || g_pLoadedThemeData == nullptr || language.empty() ||
		EqualsNoCase(language, m_sCurLanguage))
		return;

	m_sCurLanguage = language;
	LoadedThemeData &data = *g_pLoadedThemeData;
	data.iniStrings.Clear();
	data.iniFallbackStrings.Clear();
	for (size_t i = 0; i < g_ThemeChain.size(); ++i)
	{
		IniFile strings;
		LoadLanguageFiles(strings, g_ThemeChain[i], language);
		const bool isLayer = data.bFallbackLoaded && i + 1 == g_ThemeChain.size();
		MergeIniUnder(&strings, isLayer ? &data.iniFallbackStrings : &data.iniStrings);
	}
	ReloadAllMetrics();
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast("LanguageChanged");
}

void ThemeManager::ReloadMetrics()
{
	if (FILEMAN != nullptr)
		FILEMAN->FlushDirCache(GetCurThemeDirectory());
	LoadThemeChain(m_sCurThemeName, m_sCurLanguage);
	ReloadAllMetrics();
	ClearThemePathCache();
}

void ThemeManager::RunThemeScripts()
{
	ScreenDimensions::ReloadScreenDimensions();
	RunScriptsMatching("*.lua", false);
	RunScriptsMatching("*.lua", true);
}

void ThemeManager::RunAliasScript()
{
	ScreenDimensions::ReloadScreenDimensions();
	RunScriptsMatching("01 alias.lua", true);
}

void ThemeManager::RunScriptsMatching(const std::string &mask, bool useThemeFolders)
{
	// Scripts may redefine what metric expressions call.
	++g_iMetricsGeneration;
	const std::string savedName = m_sCurThemeName;
	const std::vector<std::string> chain(g_ThemeChain.begin(), g_ThemeChain.end());
	for (auto theme = chain.rbegin(); theme != chain.rend(); ++theme)
	{
		m_sCurThemeName = *theme;
		const std::string base = useThemeFolders ? GetThemeDirectory(*theme) : "/";
		const std::string scripts = base + "Scripts/";

		std::vector<std::string> folders;
		GetDirListing(scripts + "*", folders, true, false);
		std::sort(folders.begin(), folders.end(), LessNoCase);
		RemoveVersionControlEntries(folders);
		RemoveDotUnderscoreEntries(folders);

		std::vector<std::string> runList;
		const auto append = [&runList](const std::vector<std::string> &paths) {
			for (const std::string &path : paths)
				if (std::find(runList.begin(), runList.end(), path) == runList.end())
					runList.push_back(path);
		};
		for (const std::string &folder : folders)
		{
			std::vector<std::string> files;
			GetDirListing(scripts + folder + "/" + mask, files, false, true);
			append(files);
		}
		std::vector<std::string> files;
		GetDirListing(scripts + mask, files, false, true);
		append(files);

		for (const std::string &path : runList)
		{
			if (LOG != nullptr)
				LOG->LogTrace("Loading \"%s\" ...", path.c_str());
			LuaRunScriptFile(path);
		}
	}
	if (!chain.empty())
		m_sCurThemeName = chain.front();
	if (m_sCurThemeName != savedName)
	{
		if (LOG != nullptr)
			LOG->LogWarning("ThemeManager: theme name was not restored after RunLuaScripts");
		m_sCurThemeName = savedName;
	}
}

// ---- Lua ----

namespace
{
	// Argument n as a truth value; nil or absent count as false.
	bool OptionalFlag(lua_State *L, int n)
	{
		return lua_toboolean(L, n) != 0;
	}

	// Look-ups in the loaded tables need a loaded theme; before the first
	// load a script gets an error instead of a failed assertion.
	void RequireLoadedTheme(lua_State *L)
	{
		if (g_pLoadedThemeData == nullptr)
			luaL_error(L, "No theme is loaded.");
	}

	void PushStringArray(lua_State *L, const std::vector<std::string> &names)
	{
		lua_createtable(L, static_cast<int>(names.size()), 0);
		for (size_t i = 0; i < names.size(); ++i)
		{
			LuaPushString(L, names[i]);
			lua_rawseti(L, -2, static_cast<int>(i + 1));
		}
	}

	// The key names of a group of the main table, else of the fallback
	// layer's table when that layer is loaded; nil when neither has it.
	int PushKeyNamesOfGroup(lua_State *L, const IniFile &main, const IniFile &fallback, const std::string &group)
	{
		const XNode *node = main.GetChild(group);
		if (node == nullptr && g_pLoadedThemeData->bFallbackLoaded)
			node = fallback.GetChild(group);
		if (node == nullptr)
		{
			lua_pushnil(L);
			return 1;
		}
		std::vector<std::string> names;
		for (const auto &entry : node->GetAttrs())
			names.push_back(entry.first);
		PushStringArray(L, names);
		return 1;
	}

	IPreference *LanguagePreference()
	{
		return IPreference::FindByName("Language");
	}
}

class LunaThemeManager : public Luna<ThemeManager>
{
public:
	static int ReloadMetrics(ThemeManager *p, lua_State *L)
	{
		RequireLoadedTheme(L);
		p->ReloadMetrics();
		return 0;
	}
	static int GetMetric(ThemeManager *p, lua_State *L)
	{
		const std::string group = luaL_checkstring(L, 1);
		const std::string name = luaL_checkstring(L, 2);
		if (group.empty() || name.empty())
			luaL_error(L, "Cannot fetch metric with empty group name or empty value name.");
		RequireLoadedTheme(L);
		p->PushMetric(L, group, name);
		return 1;
	}
	static int GetString(ThemeManager *p, lua_State *L)
	{
		if (lua_isnoneornil(L, 2))
		{
			const std::string id = luaL_checkstring(L, 1);
			if (id.empty())
				luaL_error(L, "Cannot fetch a string with an empty id.");
			RequireLoadedTheme(L);
			LuaPushString(L, p->GetCommonString(id));
			return 1;
		}
		const std::string group = luaL_checkstring(L, 1);
		const std::string name = luaL_checkstring(L, 2);
		if (group.empty() || name.empty())
			luaL_error(L, "Cannot fetch string with empty group name or empty value name.");
		RequireLoadedTheme(L);
		LuaPushString(L, p->GetString(group, name));
		return 1;
	}
	static int GetActiveLanguage(ThemeManager *p, lua_State *L)
	{
		LuaPushString(L, p->GetCurLanguage());
		return 1;
	}
	static int SetActiveLanguage(ThemeManager *p, lua_State *L)
	{
		const std::string language = luaL_checkstring(L, 1);
		RequireLoadedTheme(L);
		p->SetActiveLanguage(language);
		COMMON_RETURN_SELF;
	}
	static int GetDefaultLanguage(ThemeManager *p, lua_State *L)
	{
		const IPreference *preference = LanguagePreference();
		const std::string language = preference != nullptr ? preference->ToString() : std::string();
		LuaPushString(L, language.empty() ? p->GetCurLanguage() : language);
		return 1;
	}
	static int SetDefaultLanguage(ThemeManager *p, lua_State *L)
	{
		const std::string language = luaL_checkstring(L, 1);
		if (IPreference *preference = LanguagePreference(); preference != nullptr)
		{
			preference->FromString(language);
			BroadcastPreferenceChanged(preference->GetName());
		}
		COMMON_RETURN_SELF;
	}
	static int GetScreenDimensions(ThemeManager *p, lua_State *L)
	{
		// Without a renderer there is no drawing area: {0, 0}.
		RectI area{0, 0, 0, 0};
		if (DISPLAY != nullptr)
			area = DISPLAY->GetCenteringRect();
		lua_createtable(L, 2, 0);
		lua_pushinteger(L, area.right - area.left);
		lua_rawseti(L, -2, 1);
		lua_pushinteger(L, area.bottom - area.top);
		lua_rawseti(L, -2, 2);
		return 1;
	}
	static int GetPathInfoB(ThemeManager *p, lua_State *L)
	{
		const std::string group = luaL_checkstring(L, 1);
		const std::string element = luaL_checkstring(L, 2);
		RequireLoadedTheme(L);
		ThemeManager::PathInfo info;
		p->GetPathInfo(info, EC_BGANIMATIONS, group, element, false);
		LuaPushString(L, info.sResolvedPath);
		LuaPushString(L, info.sMatchGroup);
		LuaPushString(L, info.sMatchElement);
		return 3;
	}
	static int PushElementPath(ThemeManager *p, lua_State *L, ThemeElementCategory category)
	{
		const std::string group = luaL_checkstring(L, 1);
		const std::string element = luaL_checkstring(L, 2);
		const bool optional = OptionalFlag(L, 3);
		RequireLoadedTheme(L);
		LuaPushString(L, p->GetElementPath(category, group, element, optional));
		return 1;
	}
	static int GetPathF(ThemeManager *p, lua_State *L) { return PushElementPath(p, L, EC_FONTS); }
	static int GetPathG(ThemeManager *p, lua_State *L) { return PushElementPath(p, L, EC_GRAPHICS); }
	static int GetPathB(ThemeManager *p, lua_State *L) { return PushElementPath(p, L, EC_BGANIMATIONS); }
	static int GetPathS(ThemeManager *p, lua_State *L) { return PushElementPath(p, L, EC_SOUNDS); }
	static int GetPathO(ThemeManager *p, lua_State *L) { return PushElementPath(p, L, EC_OTHER); }
	static int GetPathL(ThemeManager *p, lua_State *L) { return PushElementPath(p, L, EC_LIGHTS); }
	static int RunLuaScripts(ThemeManager *p, lua_State *L)
	{
		const std::string mask = luaL_checkstring(L, 1);
		p->RunScriptsMatching(mask, false);
		// The caller gets its own mask back.
		lua_pushvalue(L, 1);
		return 1;
	}
	static int GetSelectableThemeNames(ThemeManager *p, lua_State *L)
	{
		std::vector<std::string> names;
		p->GetSelectableThemeNames(names);
		PushStringArray(L, names);
		return 1;
	}
	static int GetNumSelectableThemes(ThemeManager *p, lua_State *L)
	{
		lua_pushinteger(L, p->GetNumSelectableThemes());
		return 1;
	}
	static int GetCurrentThemeDirectory(ThemeManager *p, lua_State *L)
	{
		LuaPushString(L, ThemeManager::GetThemeDirectory(p->GetCurThemeName()));
		return 1;
	}
	static int GetCurLanguage(ThemeManager *p, lua_State *L)
	{
		LuaPushString(L, p->GetCurLanguage());
		return 1;
	}
	static int GetThemeDisplayName(ThemeManager *p, lua_State *L)
	{
		LuaPushString(L, ThemeManager::GetThemeDisplayName(p->GetCurThemeName()));
		return 1;
	}
	static int GetThemeAuthor(ThemeManager *p, lua_State *L)
	{
		LuaPushString(L, ThemeManager::GetThemeAuthor(p->GetCurThemeName()));
		return 1;
	}
	static int DoesThemeExist(ThemeManager *p, lua_State *L)
	{
		lua_pushboolean(L, p->DoesThemeExist(luaL_checkstring(L, 1)));
		return 1;
	}
	static int IsThemeSelectable(ThemeManager *p, lua_State *L)
	{
		const std::string name = luaL_checkstring(L, 1);
		lua_pushboolean(L, ThemeManager::IsThemeSelectable(name) && p->DoesThemeExist(name));
		return 1;
	}
	static int DoesLanguageExist(ThemeManager *p, lua_State *L)
	{
		lua_pushboolean(L, p->DoesLanguageExist(luaL_checkstring(L, 1)));
		return 1;
	}
	static int GetCurThemeName(ThemeManager *p, lua_State *L)
	{
		LuaPushString(L, p->GetCurThemeName());
		return 1;
	}
	static int HasMetric(ThemeManager *p, lua_State *L)
	{
		const std::string name = luaL_checkstring(L, 2);
		const std::string group = luaL_checkstring(L, 1);
		RequireLoadedTheme(L);
		lua_pushboolean(L, p->HasMetric(group, name));
		return 1;
	}
	static int HasString(ThemeManager *p, lua_State *L)
	{
		const std::string first = luaL_checkstring(L, 1);
		RequireLoadedTheme(L);
		if (lua_isnoneornil(L, 2))
			lua_pushboolean(L, p->HasString("Common", first));
		else
			lua_pushboolean(L, p->HasString(first, luaL_checkstring(L, 2)));
		return 1;
	}
	static int GetMetricNamesInGroup(ThemeManager *p, lua_State *L)
	{
		const std::string group = luaL_checkstring(L, 1);
		RequireLoadedTheme(L);
		return PushKeyNamesOfGroup(L, g_pLoadedThemeData->iniMetrics, g_pLoadedThemeData->iniFallbackMetrics, group);
	}
	static int GetStringNamesInGroup(ThemeManager *p, lua_State *L)
	{
		const std::string group = luaL_checkstring(L, 1);
		RequireLoadedTheme(L);
		return PushKeyNamesOfGroup(L, g_pLoadedThemeData->iniStrings, g_pLoadedThemeData->iniFallbackStrings, group);
	}
	static int SetTheme(ThemeManager *p, lua_State *L)
	{
		const std::string name = luaL_checkstring(L, 1);
		if (!ThemeManager::IsThemeSelectable(name) || !p->DoesThemeExist(name))
			luaL_error(L, "SetTheme: Invalid Theme: '%s'", name.c_str());
		ThemeManager::ForwardThemeChangeRequest(name);
		return 0;
	}
	static int get_theme_fallback_list(ThemeManager *p, lua_State *L)
	{
		PushStringArray(L, p->GetThemeChain());
		return 1;
	}

	LunaThemeManager() : Luna<ThemeManager>("ThemeManager")
	{
		ADD_METHOD(ReloadMetrics);
		ADD_METHOD(GetMetric);
		ADD_METHOD(GetString);
		ADD_METHOD(GetActiveLanguage);
		ADD_METHOD(SetActiveLanguage);
		ADD_METHOD(GetDefaultLanguage);
		ADD_METHOD(SetDefaultLanguage);
		ADD_METHOD(GetScreenDimensions);
		ADD_METHOD(GetPathInfoB);
		ADD_METHOD(GetPathF);
		ADD_METHOD(GetPathG);
		ADD_METHOD(GetPathB);
		ADD_METHOD(GetPathS);
		ADD_METHOD(GetPathO);
		ADD_METHOD(GetPathL);
		ADD_METHOD(RunLuaScripts);
		ADD_METHOD(GetSelectableThemeNames);
		ADD_METHOD(GetNumSelectableThemes);
		ADD_METHOD(GetCurrentThemeDirectory);
		ADD_METHOD(GetCurLanguage);
		ADD_METHOD(GetThemeDisplayName);
		ADD_METHOD(GetThemeAuthor);
		ADD_METHOD(DoesThemeExist);
		ADD_METHOD(IsThemeSelectable);
		ADD_METHOD(DoesLanguageExist);
		ADD_METHOD(GetCurThemeName);
		ADD_METHOD(HasMetric);
		ADD_METHOD(HasString);
		ADD_METHOD(GetMetricNamesInGroup);
		ADD_METHOD(GetStringNamesInGroup);
		ADD_METHOD(SetTheme);
		ADD_METHOD(get_theme_fallback_list);
	}
};

LUA_REGISTER_CLASS(ThemeManager)
