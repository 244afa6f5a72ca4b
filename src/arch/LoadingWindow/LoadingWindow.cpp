#include "LoadingWindow.h"

#include <memory>
#include <vector>

#include "LoadingWindow_Gtk.h"
#include "LoadingWindow_Null.h"
#include "ManagerCallLog.h"
#include "Preference.h"
#include "RageLog.h"
#include "RageUtil.h"

namespace
{
	// "win32" and "macosx" have no kind here and are passed over; "null" lets
	// start-up go on where no kind can show a window (no display).
	const char *const DRIVER_LIST = "win32,macosx,gtk,null";

	bool ShowLoadingWindow()
	{
		const IPreference *pPref = IPreference::FindByName("ShowLoadingWindow");
		return pPref == nullptr || pPref->ToString() != "0";
	}

	LoadingWindow *MakeDriver(const std::string &sName)
	{
		if (CompareNoCase(sName, "gtk") == 0)
			return new LoadingWindow_Gtk;
		if (CompareNoCase(sName, "null") == 0)
			return new LoadingWindow_Null;
		return nullptr;
	}
}

LoadingWindow::LoadingWindow()
{
	ManagerCallLog::Record("new LoadingWindow");
}

LoadingWindow::~LoadingWindow()
{
	ManagerCallLog::Record("delete LoadingWindow");
}

LoadingWindow *LoadingWindow::Create()
{
	if (!ShowLoadingWindow())
		return new LoadingWindow_Null;

	std::vector<std::string> names;
	SplitString(DRIVER_LIST, ",", names, true);
	for (const std::string &sName : names)
	{
		std::unique_ptr<LoadingWindow> pWindow(MakeDriver(sName));
		if (pWindow == nullptr)
			continue;
		const std::string sError = pWindow->Init();
		if (!sError.empty())
		{
			if (LOG != nullptr)
				LOG->LogInfo("Couldn't load driver %s: %s", sName.c_str(), sError.c_str());
			continue;
		}
		if (LOG != nullptr)
			LOG->LogInfo("Loading window: %s", sName.c_str());
		pWindow->SetIndeterminate(true);
		return pWindow.release();
	}
	return nullptr;
}
