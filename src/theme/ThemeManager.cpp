// Least form of the theme manager, until the full one arrives: metrics are
// read from the theme's and "_fallback"'s metrics.ini through "Fallback"
// groups, quoted values are texts, and elements are found by file stem.

#include "ThemeManager.h"

#include <cstdlib>
#include <vector>

#include "IniFile.h"
#include "LuaManager.h"
#include "RageFileManager.h"

ThemeManager *THEME = nullptr;

struct LoadedThemeData
{
	IniFile theme;
	IniFile fallback;
};
LoadedThemeData *g_pLoadedThemeData = nullptr;

namespace
{
	const char *const CategoryFolders[] = {"BGAnimations", "Fonts", "Graphics", "Sounds", "Other", "Lights"};

	bool FindRaw(const IniFile &ini, std::string group, const std::string &name, std::string &out)
	{
		for (int i = 0; i < 100 && !group.empty(); ++i)
		{
			if (ini.GetValue(group, name, out))
				return true;
			std::string next;
			if (!ini.GetValue(group, "Fallback", next))
				return false;
			if (next.size() >= 2 && next.front() == '"' && next.back() == '"')
				next = next.substr(1, next.size() - 2);
			group = next;
		}
		return false;
	}

	bool FindMetric(const std::string &group, const std::string &name, std::string &out)
	{
		if (g_pLoadedThemeData == nullptr)
			return false;
		return FindRaw(g_pLoadedThemeData->theme, group, name, out) ||
			FindRaw(g_pLoadedThemeData->fallback, group, name, out);
	}

	std::string Unquote(const std::string &s)
	{
		if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
			return s.substr(1, s.size() - 2);
		return s;
	}

	std::string FindElement(const std::string &theme, const std::string &folder, const std::string &stem)
	{
		std::vector<std::string> found;
		GetDirListing("Themes/" + theme + "/" + folder + "/" + stem + "*", found, false, true);
		for (const std::string &path : found)
		{
			const std::string name = path.substr(path.find_last_of('/') + 1);
			if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == '.')
				return path;
		}
		return std::string();
	}
}

ThemeManager::ThemeManager() = default;

ThemeManager::~ThemeManager()
{
	delete g_pLoadedThemeData;
	g_pLoadedThemeData = nullptr;
	if (LUA != nullptr)
		LUA->UnsetGlobal("THEME");
}

std::string ThemeManager::GetThemeDirectory(const std::string &name)
{
	return "Themes/" + name + "/";
}

bool ThemeManager::DoesThemeExist(const std::string &name)
{
	return !name.empty() && DoesFileExist(GetThemeDirectory(name) + "metrics.ini");
}

bool ThemeManager::IsThemeUsable(const std::string &name)
{
	return DoesThemeExist(name);
}

void ThemeManager::SwitchThemeAndLanguage(const std::string &themeName, const std::string &language,
	bool pseudoLocalize, bool)
{
	m_sCurThemeName = DoesThemeExist(themeName) ? themeName : "_fallback";
	m_sCurLanguage = language;
	m_bPseudoLocalize = pseudoLocalize;
	ReloadMetrics();
}

void ThemeManager::ReloadMetrics()
{
	delete g_pLoadedThemeData;
	g_pLoadedThemeData = new LoadedThemeData;
	if (m_sCurThemeName != "_fallback")
		g_pLoadedThemeData->theme.LoadFromPath(GetThemeDirectory(m_sCurThemeName) + "metrics.ini");
	g_pLoadedThemeData->fallback.LoadFromPath(GetThemeDirectory("_fallback") + "metrics.ini");
}

void ThemeManager::RunThemeScripts() {}
void ThemeManager::RunAliasScript() {}
void ThemeManager::ReloadAllMetrics() {}

bool ThemeManager::HasMetric(const std::string &group, const std::string &name)
{
	std::string value;
	return FindMetric(group, name, value);
}

std::string ThemeManager::GetMetric(const std::string &group, const std::string &name)
{
	std::string value;
	FindMetric(group, name, value);
	return Unquote(value);
}

int ThemeManager::GetMetricI(const std::string &group, const std::string &name)
{
	return std::atoi(GetMetric(group, name).c_str());
}

bool ThemeManager::GetMetricB(const std::string &group, const std::string &name)
{
	const std::string value = GetMetric(group, name);
	return value == "true" || value == "1";
}

std::string ThemeManager::GetElementPath(ThemeElementCategory category, const std::string &group,
	const std::string &element, bool)
{
	if (category < 0 || category >= NUM_ThemeElementCategory)
		return std::string();
	const std::string stem = group.empty() ? element : group + " " + element;
	std::string path = FindElement(m_sCurThemeName, CategoryFolders[category], stem);
	if (path.empty() && m_sCurThemeName != "_fallback")
		path = FindElement("_fallback", CategoryFolders[category], stem);
	return path;
}
