#include "CommandLineActions.h"

#include "DateTime.h"
#include "LuaManager.h"
#include "RageUtil.h"
#include "XNode.h"
#include "XmlFile.h"

std::vector<std::vector<std::string>> PendingCommandLines;

namespace
{
	const char *const PRODUCT_NAMESPACE = "http://www.korrindale.example/lua";
	const char *const LUA_INFORMATION_PATH = "Save/Lua.xml";
}

bool ExportLuaInformation()
{
	XNode *pRoot = LUA->ExportApiDescription();
	pRoot->AppendAttr("xmlns", std::string(PRODUCT_NAMESPACE));
	pRoot->AppendAttr("xmlns:xsi", std::string("http://www.w3.org/2001/XMLSchema-instance"));
	pRoot->AppendAttr("xsi:schemaLocation", std::string(PRODUCT_NAMESPACE) + " Lua.xsd");
	pRoot->AppendChild("Version", std::string("Korrindale") + KORR_VERSION);
	const DateTime today = DateTime::Now();
	pRoot->AppendChild("Date",
		FormatString("%d-%02d-%02d", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday));
	// The program folder is mounted read-only at the root: the file goes to
	// the writable save folder.
	const bool bWritten = SaveXmlToFile(pRoot, LUA_INFORMATION_PATH, "Lua.xsl", true);
	delete pRoot;
	return bWritten;
}

bool ProcessCommandLineActions()
{
	int argc;
	char **argv;
	GetCommandLineArguments(argc, argv);
	std::vector<std::string> args;
	for (int i = 0; i < argc; ++i)
		args.emplace_back(argv[i]);
	PendingCommandLines.push_back(args);

	const bool bExport = FindCommandLineOption("ExportLuaInformation");
	if (bExport)
		ExportLuaInformation();
	return bExport || FindCommandLineOption("version");
}
