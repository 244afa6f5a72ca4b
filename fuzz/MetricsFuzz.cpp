// Theme metrics. The input is a theme's metrics.ini, merged over the screen
// size that the fallback theme always gives; a line "====" in it stands for
// "[Common]" (the section of the screen size and most shared metrics), so
// short inputs reach it. Every metric object re-reads its value, the screen
// size is worked out again, and every key of the input is looked up through
// its section's fallback chain.

#include "FuzzSupport.h"
#include "IniFile.h"
#include "PrefsManager.h"
#include "RageFileObjMem.h"
#include "ScreenDimensions.h"
#include "ThemeManager.h"

namespace
{
	// As in Themes/_fallback/metrics.ini.
	const char FALLBACK_METRICS[] = "[Common]\nScreenWidth=854\nScreenHeight=480\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string before, after;
	Fuzz::SplitAtLine(Fuzz::Bytes(data, size), "====", before, after);
	const std::string text = after.empty() ? before : before + "\n[Common]\n" + after;

	Fuzz::ScopedLuaManagers lua;
	Fuzz::ScopedFileManager files;
	PREFSMAN = new PrefsManager;
	new ThemeManager;
	THEME->SetCurThemeName("Fuzz");
	g_pLoadedThemeData = new LoadedThemeData;

	IniFile &metrics = g_pLoadedThemeData->iniMetrics;
	for (const std::string &layer : {std::string(FALLBACK_METRICS), text})
	{
		RageFileObjMem file;
		file.SetString(layer);
		metrics.LoadFromOpenFile(file);
	}
	THEME->ReloadAllMetrics();
	ScreenDimensions::ReloadScreenDimensions();
	ScreenDimensions::GetScreenWidth();
	ScreenDimensions::GetScreenHeight();
	ScreenDimensions::GetThemeAspectRatio();

	for (const XNode *section : metrics)
		for (const auto &attr : section->GetAttrs())
		{
			std::string value;
			THEME->GetMetricRaw(metrics, section->GetName(), attr.first, value);
		}

	ScreenDimensions::SetFixedThemeSize(0, 0);
	ScreenDimensions::SetMenusLetterboxed(false);
	THEME->ClearAllMetrics();
	delete THEME;
	delete PREFSMAN;
	PREFSMAN = nullptr;
	return 0;
}
