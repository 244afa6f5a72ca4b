#include "FontManager.h"

#include "ManagerCallLog.h"

FontManager *FONT = nullptr;

FontManager::FontManager()
{
	ManagerCallLog::Record("new FontManager");
}

FontManager::~FontManager()
{
	ManagerCallLog::Record("delete FontManager");
}
