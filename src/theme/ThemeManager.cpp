#include "ThemeManager.h"

#include <cctype>
#include <vector>

#include "lua.h"
#include "lauxlib.h"

#include "ArchHooks.h"
#include "LuaBinding.h"
#include "LuaHelpers.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "RageFileManager.h"
#include "RageUtil.h"
#include "SubscriptionManager.h"

ThemeManager *THEME = nullptr;
LoadedThemeData *g_pLoadedThemeData = nullptr;

static const char *ThemeElementCategoryNames[] = {"BGAnimations", "Fonts", "Graphics", "Sounds", "Other", "Lights"};
XToString(ThemeElementCategory);
StringToX(ThemeElementCategory);

namespace
{
	const std::string THEMES_DIR = "Themes/";
	const std::string METRICS_FILE = "metrics.ini";
	const std::string THEME_INFO_INI = "ThemeInfo.ini";
	const int MAX_FALLBACK_GROUPS = 100;

	// Constant-initialised: metrics of any source file register from their
	// static initialisers, and the set is never destroyed.
	SubscriptionManager<IThemeMetric> g_Subscribers;

	// The names of the themes of the loaded chain, in chain order.
	std::vector<std::string> g_vThemes;
	std::map<std::string, ThemeElementPath> g_ThemePathCache[NUM_ThemeElementCategory];

	std::string ReadThemeInfo(const std::string &name, const std::string &key, const std::string &fallback)
	{
		IniFile ini;
		if (FILEMAN != nullptr)
			ini.LoadFromPath(ThemeManager::GetThemeDirectory(name) + THEME_INFO_INI);
		std::string value;
		if (ini.GetValue("ThemeInfo", key, value))
			return value;
		return fallback;
	}
}

ThemeManager::ThemeManager()
{
	if (LUA == nullptr)
		return;
	lua_State *L = LUA->Get();
	lua_pushstring(L, "THEME");
	LuaBinding::PushPointer(L, "ThemeManager", this);
	lua_settable(L, LUA_GLOBALSINDEX);
	LUA->Release(L);
}

ThemeManager::~ThemeManager()
{
	g_vThemes.clear();
	delete g_pLoadedThemeData;
	g_pLoadedThemeData = nullptr;
	if (LUA != nullptr)
		LUA->UnsetGlobal("THEME");
}

void ThemeManager::RegisterMetric(IThemeMetric *metric)
{
	if (g_Subscribers.m_pSubscribers != nullptr && g_Subscribers.m_pSubscribers->count(metric) != 0)
		return;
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
	if (g_Subscribers.m_pSubscribers == nullptr)
		return;
	for (IThemeMetric *metric : *g_Subscribers.m_pSubscribers)
		metric->Read();
}

void ThemeManager::ClearAllMetrics()
{
	if (g_Subscribers.m_pSubscribers == nullptr)
		return;
	for (IThemeMetric *metric : *g_Subscribers.m_pSubscribers)
		metric->Clear();
}

void ThemeManager::ClearThemePathCache()
{
	for (auto &cache : g_ThemePathCache)
		cache.clear();
}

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
	return GetThemeDirectory(name) + METRICS_FILE;
}

bool ThemeManager::HasNoMetricsFile(const std::string &name)
{
	return FILEMAN == nullptr || !FILEMAN->DoesFileExist(GetMetricsIniPath(name));
}

std::string ThemeManager::GetThemeDisplayName(const std::string &name)
{
	return ReadThemeInfo(name, "DisplayName", name);
}

std::string ThemeManager::GetThemeAuthor(const std::string &name)
{
	return ReadThemeInfo(name, "Author", "[unknown author]");
}

std::string ThemeManager::MakeElementName(const std::string &group, const std::string &element)
{
	if (group.empty())
		return element;
	return group + " " + element;
}

std::string ThemeManager::GetNextFallbackGroup(const IniFile &metrics, const std::string &group)
{
	std::string expression;
	if (!metrics.GetValue(group, "Fallback", expression) || LUA == nullptr)
		return std::string();

	lua_State *L = LUA->Get();
	LuaRunExpression(L, expression, std::string());
	std::string next;
	LuaReadString(L, next, -1);
	lua_pop(L, 1);
	LUA->Release(L);
	return next;
}

bool ThemeManager::GetMetricRaw(const IniFile &ini, const IniFile &fallbacks, std::string &group,
	const std::string &name, std::string &value)
{
	for (int i = 0; i < MAX_FALLBACK_GROUPS; ++i)
	{
		if (ini.GetValue(group, name, value))
			return true;
		if (name == "Fallback")
			return false;
		group = GetNextFallbackGroup(fallbacks, group);
		if (group.empty())
			return false;
	}
	ReportScriptErrorFmt("Infinite recursion looking up theme metric \"%s::%s\".", group.c_str(), name.c_str());
	return false;
}

void ThemeManager::CollectMetricNamesWithPrefix(const IniFile &ini, std::string group, const std::string &prefix,
	std::set<std::string> &names)
{
	if (group.empty())
		return;
	for (int i = 0; i < MAX_FALLBACK_GROUPS; ++i)
	{
		if (const XNode *section = ini.GetChild(group))
		{
			const auto &keys = section->GetAttrs();
			for (auto it = keys.lower_bound(prefix); it != keys.end(); ++it)
			{
				if (it->first.compare(0, prefix.size(), prefix) != 0)
					break;
				names.insert(it->first);
			}
		}
		group = GetNextFallbackGroup(ini, group);
		if (group.empty())
			return;
	}
}

bool ThemeManager::UsesFallbackSupplement() const
{
	return g_pLoadedThemeData != nullptr && g_pLoadedThemeData->bFallbackLoaded;
}

bool ThemeManager::GetMetricText(const std::string &group, const std::string &name, std::string &value)
{
	if (g_pLoadedThemeData == nullptr)
		return false;
	std::string reached = group;
	if (GetMetricRaw(g_pLoadedThemeData->iniMetrics, g_pLoadedThemeData->iniMetrics, reached, name, value))
		return true;
	reached = group;
	return UsesFallbackSupplement() &&
		GetMetricRaw(g_pLoadedThemeData->iniFallbackMetrics, g_pLoadedThemeData->iniFallbackMetrics, reached,
			name, value);
}

std::string ThemeManager::GetSystemLanguage()
{
	return ArchHooks::GetSystemLanguage();
}

std::string PseudoLocalizeText(std::string text)
{
	static const char *const replacements[][2] = {
		{"a", "\xC3\xA0\xC3\xA1"}, {"A", "\xC3\x80\xC3\x80"}, {"e", "\xC3\xA9\xC3\xA9"}, {"E", "\xC3\x89\xC3\x89"},
		{"i", "\xC3\xAD\xC3\xAD"}, {"I", "\xC3\x8D\xC3\x8D"}, {"o", "\xC3\xB3\xC3\xB3"}, {"O", "\xC3\x93\xC3\x93"},
		{"u", "\xC3\xBC\xC3\xBC"}, {"U", "\xC3\x9C\xC3\x9C"}, {"n", "\xC3\xB1"},	 {"N", "\xC3\x91"},
		{"c", "\xC3\xA7"},	   {"C", "\xC3\x87"},	      {"?", " ?"},		 {"!", " !"},
	};
	for (const auto &[plain, accented] : replacements)
	{
		const size_t plainLength = std::char_traits<char>::length(plain);
		const size_t accentedLength = std::char_traits<char>::length(accented);
		for (size_t pos = text.find(plain); pos != std::string::npos; pos = text.find(plain, pos + accentedLength))
			text.replace(pos, plainLength, accented);
	}
	return text;
}

class LunaThemeManager : public Luna<ThemeManager>
{
public:
	static int GetThemeDisplayName(ThemeManager *p, lua_State *L)
	{
		LuaPushString(L, ThemeManager::GetThemeDisplayName(luaL_checkstring(L, 1)));
		return 1;
	}
	static int GetThemeAuthor(ThemeManager *p, lua_State *L)
	{
		LuaPushString(L, ThemeManager::GetThemeAuthor(luaL_checkstring(L, 1)));
		return 1;
	}
	static int IsThemeSelectable(ThemeManager *p, lua_State *L)
	{
		lua_pushboolean(L, ThemeManager::IsThemeSelectable(luaL_checkstring(L, 1)));
		return 1;
	}
	static int GetCurrentThemeDirectory(ThemeManager *p, lua_State *L)
	{
		LuaPushString(L, ThemeManager::GetThemeDirectory(p->GetCurThemeName()));
		return 1;
	}

	LunaThemeManager() : Luna<ThemeManager>("ThemeManager")
	{
		ADD_METHOD(GetThemeDisplayName);
		ADD_METHOD(GetThemeAuthor);
		ADD_METHOD(IsThemeSelectable);
		ADD_METHOD(GetCurrentThemeDirectory);
	}
};

LUA_REGISTER_CLASS(ThemeManager)
