#pragma once
// The theme manager THEME: theme folders and their information files, the
// metric look-up along "Fallback" chains of groups, the registry of theme
// metric objects and the element path caches.
//
// Least form of the core: the current theme, language and pseudo-
// localisation switch are plain members, and the loaded chain's metric and
// string files are whatever `g_pLoadedThemeData` holds.

#include <map>
#include <set>
#include <string>

#include "EnumHelper.h"
#include "IniFile.h"

struct lua_State;

enum ThemeElementCategory
{
	EC_BGANIMATIONS,
	EC_FONTS,
	EC_GRAPHICS,
	EC_SOUNDS,
	EC_OTHER,
	EC_LIGHTS,
	NUM_ThemeElementCategory,
	ThemeElementCategory_Invalid
};
const std::string &ThemeElementCategoryToString(ThemeElementCategory category);
// Exact length and letters, without regard to ASCII case.
ThemeElementCategory StringToThemeElementCategory(const std::string &text);

// A value that re-reads itself from the current theme.
class IThemeMetric
{
public:
	virtual ~IThemeMetric() = default;
	virtual void Read() = 0;
	virtual void Clear() = 0;
};

// The files of the loaded theme chain. The supplement is the fallback
// theme's files, kept apart when the chain does not reach "_fallback".
struct LoadedThemeData
{
	IniFile iniMetrics;
	IniFile iniStrings;
	IniFile iniFallbackMetrics;
	IniFile iniFallbackStrings;
	bool bFallbackLoaded = false;
};
extern LoadedThemeData *g_pLoadedThemeData;

// Where an element of the theme was found.
struct ThemeElementPath
{
	std::string sPath;
	std::string sGroup;
	std::string sElement;
};

class ThemeManager
{
public:
	// Publishes the Lua global "THEME".
	ThemeManager();
	~ThemeManager();
	ThemeManager(const ThemeManager &) = delete;
	ThemeManager &operator=(const ThemeManager &) = delete;

	const std::string &GetCurThemeName() const { return m_sCurThemeName; }
	const std::string &GetCurLanguage() const { return m_sCurLanguage; }
	bool GetPseudoLocalize() const { return m_bPseudoLocalize; }
	void SetCurThemeName(const std::string &name) { m_sCurThemeName = name; }
	void SetCurLanguage(const std::string &language) { m_sCurLanguage = language; }
	void SetPseudoLocalize(bool on) { m_bPseudoLocalize = on; }

	// The registry may be used before any theme manager exists; a metric
	// registered while a theme is current reads itself at once.
	static void RegisterMetric(IThemeMetric *metric);
	static void UnregisterMetric(IThemeMetric *metric);
	void ReloadAllMetrics();
	void ClearAllMetrics();
	void ClearThemePathCache();

	static bool IsThemeSelectable(const std::string &name);
	static std::string GetThemeDirectory(const std::string &name);
	static std::string GetMetricsIniPath(const std::string &name);
	// True when the folder holds no "metrics.ini" (it is then no theme).
	static bool HasNoMetricsFile(const std::string &name);
	static bool LacksMetricsFile(const std::string &name) { return HasNoMetricsFile(name); }
	// From "ThemeInfo.ini", read afresh on every call.
	static std::string GetThemeDisplayName(const std::string &name);
	static std::string GetThemeAuthor(const std::string &name);
	static std::string MakeElementName(const std::string &group, const std::string &element);
	static std::string GetElementFileStem(const std::string &group, const std::string &element)
	{
		return MakeElementName(group, element);
	}

	// The group the "Fallback" of `group` evaluates to; "" at the chain's end.
	std::string GetNextFallbackGroup(const IniFile &metrics, const std::string &group);
	std::string GetMetricsGroupFallback(const IniFile &metrics, const std::string &group)
	{
		return GetNextFallbackGroup(metrics, group);
	}
	// Looks `name` up in `group` of `ini` and along the groups' fallbacks,
	// read from `fallbacks`, at most 100 groups. `group` ends as the last
	// group reached; `value` is written only on success.
	bool GetMetricRaw(const IniFile &ini, const IniFile &fallbacks, std::string &group, const std::string &name,
		std::string &value);
	bool GetMetricRawSingleLayer(const IniFile &ini, const IniFile &fallbacks, std::string &group,
		const std::string &name, std::string &value)
	{
		return GetMetricRaw(ini, fallbacks, group, name, value);
	}
	// Adds the keys beginning with `prefix` of the group and its fallbacks.
	void CollectMetricNamesWithPrefix(const IniFile &ini, std::string group, const std::string &prefix,
		std::set<std::string> &names);
	bool UsesFallbackSupplement() const;
	bool HasFallbackLayer() const { return UsesFallbackSupplement(); }

	// The raw text of a metric of the loaded chain, then of the supplement.
	bool GetMetricText(const std::string &group, const std::string &name, std::string &value);

	static std::string GetSystemLanguage();

private:
	std::string m_sCurThemeName;
	std::string m_sCurLanguage;
	bool m_bPseudoLocalize = false;
};

// Lengthens and accents a text, to find texts that escape localisation.
std::string PseudoLocalizeText(std::string text);

// Null until the main routine creates the theme manager.
extern ThemeManager *THEME;
