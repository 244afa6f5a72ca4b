#pragma once
// The theme manager (THEME, Lua global "THEME"): loads a theme with its
// fallback chain and answers metric, string and element look-ups; switches
// theme and language at run time and runs the themes' scripts.

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "AutoPtrCopyOnWrite.h"
#include "EnumHelper.h"
#include "IniFile.h"

class IThemeMetric;
class LuaReference;
struct RageColor;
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
// The category's folder name; "" for the invalid value.
const std::string &ThemeElementCategoryToString(ThemeElementCategory category);
// Without regard to ASCII case; ThemeElementCategory_Invalid when nothing matches.
ThemeElementCategory StringToThemeElementCategory(const std::string &text);
LuaDeclareType(ThemeElementCategory);

// Vowels doubled and accented, "n" and "c" accented, a blank before "?" and "!".
std::string PseudoLocalizeText(std::string text);
inline std::string PseudoLocalize(const std::string &text) { return PseudoLocalizeText(text); }

// The merged tables of the loaded theme chain; one object, reached through
// g_pLoadedThemeData, created at the first load and freed with the manager.
// The fallback layer is "_fallback" kept apart when the chain ends before it.
struct LoadedThemeData
{
	IniFile iniMetrics;
	IniFile iniStrings;
	IniFile iniFallbackMetrics;
	IniFile iniFallbackStrings;
	bool bFallbackLoaded = false;

	void ClearAll()
	{
		iniMetrics.Clear();
		iniStrings.Clear();
		iniFallbackMetrics.Clear();
		iniFallbackStrings.Clear();
		bFallbackLoaded = false;
	}
};
extern LoadedThemeData *g_pLoadedThemeData;

class ThemeManager
{
public:
	// The result of an element search: an empty path means nothing was found.
	struct PathInfo
	{
		std::string sResolvedPath;
		std::string sMatchGroup;
		std::string sMatchElement;
	};

	ThemeManager();
	~ThemeManager();
	ThemeManager(const ThemeManager &) = delete;
	ThemeManager &operator=(const ThemeManager &) = delete;

	// ---- Installed themes and languages ----
	void GetThemeNames(std::vector<std::string> &out);
	bool DoesThemeExist(const std::string &name);
	bool IsThemeUsable(const std::string &name);
	void GetSelectableThemeNames(std::vector<std::string> &out);
	int GetNumSelectableThemes();
	std::string GetNextTheme();
	std::string GetNextSelectableTheme();
	std::vector<std::string> GetThemeChain() const;
	void GetLanguages(std::vector<std::string> &out);
	bool DoesLanguageExist(const std::string &language);
	void GetLanguagesForTheme(const std::string &themeName, std::vector<std::string> &out);
	static std::string GetLanguageFilePath(const std::string &themeName, const std::string &language);
	static void ListExtraLanguageFiles(const std::string &themeName, const std::string &language,
		std::vector<std::string> &out);
	static void LoadLanguageFiles(IniFile &ini, const std::string &themeName, const std::string &language);

	// ---- Theme folders and information ----
	static bool IsThemeSelectable(const std::string &name);
	static std::string GetThemeDirectory(const std::string &name);
	static std::string GetMetricsIniPath(const std::string &name);
	static bool HasNoMetricsFile(const std::string &name);
	static bool LacksMetricsFile(const std::string &name) { return HasNoMetricsFile(name); }
	static std::string GetThemeDisplayName(const std::string &name);
	static std::string GetThemeAuthor(const std::string &name);
	static std::string MakeElementName(const std::string &group, const std::string &element);
	static std::string GetElementFileStem(const std::string &group, const std::string &element)
	{
		return MakeElementName(group, element);
	}
	static std::string GetSystemLanguage();

	const std::string &GetCurThemeName() const { return m_sCurThemeName; }
	const std::string &GetCurLanguage() const { return m_sCurLanguage; }
	std::string GetCurThemeDirectory() const { return GetThemeDirectory(m_sCurThemeName); }
	bool GetPseudoLocalize() const { return m_bPseudoLocalize; }
	// Plain setters for code that sets the state without loading a theme.
	void SetCurThemeName(const std::string &name) { m_sCurThemeName = name; }
	void SetCurLanguage(const std::string &language) { m_sCurLanguage = language; }
	void SetPseudoLocalize(bool on) { m_bPseudoLocalize = on; }
	// The fixed logical size from the chain's "Static.ini"; 0 when none.
	int GetThemeWidth() const { return m_iThemeWidth; }
	int GetThemeHeight() const { return m_iThemeHeight; }
	// True when "_fallback" is loaded as a separate layer behind the chain.
	bool UsesFallbackSupplement() const;
	bool HasFallbackLayer() const { return UsesFallbackSupplement(); }
	// True when the last chain load found "_fallback" behind the chain.
	bool IsFallbackThemeLoaded() const { return UsesFallbackSupplement(); }

	// ---- Loading and switching ----
	void LoadThemeChain(const std::string &themeName, const std::string &language);
	void SwitchThemeAndLanguage(const std::string &themeName, const std::string &language, bool pseudoLocalize,
		bool forceReload = false);
	void SetActiveLanguage(const std::string &language);
	void ReloadMetrics();
	void RunThemeScripts();
	void RunAliasScript();
	void RunScriptsMatching(const std::string &mask, bool useThemeFolders);

	// ---- Metric objects ----
	static void RegisterMetric(IThemeMetric *metric);
	static void UnregisterMetric(IThemeMetric *metric);
	void ReloadAllMetrics();
	void ClearAllMetrics();
	// Goes up whenever the loaded metrics may change: a theme chain load, a
	// metrics reload, a new or deleted theme manager. Facts worked out from
	// metrics hold while it stays the same.
	static unsigned GetMetricsGeneration();
	// The base theme's own metrics file's value of group/name, unevaluated;
	// empty when it has none.
	std::string GetBaseThemeMetricRaw(const std::string &group, const std::string &name);

	// ---- Metric and string look-up ----
	// Single-layer resolution through the "Fallback" groups read from
	// `fallbacks`; `group` ends as the last group reached.
	bool GetMetricRawSingleLayer(const IniFile &table, const IniFile &fallbacks, std::string &group,
		const std::string &name, std::string &value);
	// The same under the other name it goes by.
	bool GetMetricRaw(const IniFile &table, const IniFile &fallbacks, std::string &group, const std::string &name,
		std::string &value)
	{
		return GetMetricRawSingleLayer(table, fallbacks, group, name, value);
	}
	// Layered resolution in the main metrics or the main strings.
	bool GetMetricRaw(const IniFile &table, const std::string &group, const std::string &name, std::string &value);
	std::string GetMetricRawOrReport(const IniFile &table, const std::string &group, const std::string &name);
	bool GetMetricRawRecordingGroups(const IniFile &table, const IniFile &fallbacks, std::string &group,
		const std::string &name, std::string &value, std::vector<std::string> *visited);

	// The evaluated "Fallback" of a group in one table; "" when there is none.
	std::string GetNextFallbackGroup(const IniFile &table, const std::string &group);
	std::string GetMetricsGroupFallback(const IniFile &table, const std::string &group)
	{
		return GetNextFallbackGroup(table, group);
	}
	// The same over the main metrics, or the layer's when the main metrics lack the group.
	std::string GetMetricsGroupFallback(const std::string &group);
	void CollectMetricNamesWithPrefix(const IniFile &table, const std::string &group, const std::string &prefix,
		std::set<std::string> &out);
	void GetMetricNamesWithPrefix(const std::string &group, const std::string &prefix, std::set<std::string> &out);

	void PushMetric(lua_State *L, const std::string &group, const std::string &name);
	std::string GetMetric(const std::string &group, const std::string &name);
	int GetMetricI(const std::string &group, const std::string &name);
	float GetMetricF(const std::string &group, const std::string &name);
	bool GetMetricB(const std::string &group, const std::string &name);
	RageColor GetMetricC(const std::string &group, const std::string &name);
	void GetMetricLua(const std::string &group, const std::string &name, LuaReference &out);
	AutoPtrCopyOnWrite<LuaReference> GetMetricLuaShared(const std::string &group, const std::string &name);
	LuaReference GetMetricLuaValue(const std::string &group, const std::string &name);
	bool HasMetric(const std::string &group, const std::string &name);
	bool HasString(const std::string &group, const std::string &name);
	bool HasCommonString(const std::string &name) { return HasString("Common", name); }
	std::string GetString(const std::string &group, const std::string &name);
	std::string GetCommonString(const std::string &name);
	void GetOptionNames(std::vector<std::string> &out);
	void ReplaceTextMarkers(std::string &text);

	// ---- Element paths ----
	std::string GetElementPath(ThemeElementCategory category, const std::string &group, const std::string &element,
		bool optional = false);
	bool GetPathInfo(PathInfo &out, ThemeElementCategory category, const std::string &group,
		const std::string &element, bool optional = false);
	bool GetPathInfoInChain(PathInfo &out, ThemeElementCategory category, const std::string &group,
		const std::string &element);
	bool GetPathInfoFromTheme(PathInfo &out, const std::string &themeName, ThemeElementCategory category,
		const std::string &group, const std::string &element);
	void FilterFilesByLanguage(std::vector<std::string> &paths);
	void ClearThemePathCache();
	static std::string GetBlankGraphicPath();

	std::string GetPathB(const std::string &group, const std::string &element, bool optional = false)
	{
		return GetElementPath(EC_BGANIMATIONS, group, element, optional);
	}
	std::string GetPathF(const std::string &group, const std::string &element, bool optional = false)
	{
		return GetElementPath(EC_FONTS, group, element, optional);
	}
	std::string GetPathG(const std::string &group, const std::string &element, bool optional = false)
	{
		return GetElementPath(EC_GRAPHICS, group, element, optional);
	}
	std::string GetPathS(const std::string &group, const std::string &element, bool optional = false)
	{
		return GetElementPath(EC_SOUNDS, group, element, optional);
	}
	std::string GetPathO(const std::string &group, const std::string &element, bool optional = false)
	{
		return GetElementPath(EC_OTHER, group, element, optional);
	}

	void PushSelf(lua_State *L);

	// The screen manager lives above this layer: it hands in what a theme
	// change must tell it. Null while there is no screen manager.
	static void SetThemeChangedCallback(void (*callback)()) { s_pThemeChangedCallback = callback; }
	// Likewise the game loop takes the theme changes that scripts ask for
	// ("SetTheme"); they happen at the start of the next frame.
	using ThemeChangeRequestHandler = void (*)(const std::string &name);
	static void SetThemeChangeRequestHandler(ThemeChangeRequestHandler handler)
	{
		s_pThemeChangeRequestHandler = handler;
	}
	static ThemeChangeRequestHandler GetThemeChangeRequestHandler() { return s_pThemeChangeRequestHandler; }
	static void ForwardThemeChangeRequest(const std::string &name);

private:
	bool SearchOneTheme(PathInfo &out, const std::string &themeName, ThemeElementCategory category,
		const std::string &group, const std::string &element, int depth);
	bool GetPathInfoAt(PathInfo &out, ThemeElementCategory category, const std::string &group,
		const std::string &element, bool optional, int depth);
	bool GetPathInfoInChainAt(PathInfo &out, ThemeElementCategory category, const std::string &group,
		const std::string &element, int depth);
	bool FollowRedirect(PathInfo &out, const std::string &redirectPath, const std::string &themeName,
		ThemeElementCategory category, const std::string &group, const std::string &element, int depth);
	bool SubstituteMissing(PathInfo &out, ThemeElementCategory category, int depth);
	void ChooseUsableTheme(std::string &themeName);
	void LoadChainLoop(const std::string &themeName, const std::string &language, std::string &lastName);
	void ApplyMetricOverrides();

	std::string m_sCurThemeName;
	std::string m_sCurLanguage;
	bool m_bPseudoLocalize = false;
	int m_iThemeWidth = 0;
	int m_iThemeHeight = 0;
	// Set when nested redirects pass their limit, so the search unwinds quietly.
	bool m_bRedirectCycle = false;

	static void (*s_pThemeChangedCallback)();
	static ThemeChangeRequestHandler s_pThemeChangeRequestHandler;
};

// Null until the main routine creates the theme manager.
extern ThemeManager *THEME;
