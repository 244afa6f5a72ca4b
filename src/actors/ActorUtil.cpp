#include "ActorUtil.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "lua.h"

#include "Actor.h"
#include "ActorFrame.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "PrefsManager.h"
#include "XNode.h"
#include "XmlFile.h"
#include "XmlToLua.h"
#include "RageException.h"
#include "ThemeManager.h"

#include "RageFileManager.h"
#include "RageUtil.h"

FileType ActorUtil::GetFileType(const std::string &path)
{
	static const std::map<std::string, FileType> extensions = {
		{"bmp", FT_Bitmap}, {"gif", FT_Bitmap}, {"jpeg", FT_Bitmap}, {"jpg", FT_Bitmap}, {"png", FT_Bitmap},
		{"sprite", FT_Sprite},
		{"wav", FT_Sound}, {"ogg", FT_Sound}, {"oga", FT_Sound}, {"mp3", FT_Sound},
		{"avi", FT_Movie}, {"mkv", FT_Movie}, {"mp4", FT_Movie}, {"mpg", FT_Movie}, {"mpeg", FT_Movie},
		{"ogv", FT_Movie}, {"webm", FT_Movie},
		{"xml", FT_Xml},
		{"txt", FT_Model}, {"gltf", FT_Model}, {"glb", FT_Model},
		{"lua", FT_Lua},
		{"ini", FT_Ini},
	};
	std::string extension = FileExtension(path);
	for (char &c : extension)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	auto it = extensions.find(extension);
	if (it != extensions.end())
		return it->second;
	if (FILEMAN != nullptr && IsADirectory(path))
		return FT_Directory;
	return FileType_Invalid;
}

void ActorUtil::LoadCommandsFromMetrics(Actor &actor, const std::string &sGroup)
{
	const std::string &sName = actor.GetName();
	ASSERT(!sName.empty());
	if (THEME == nullptr)
		return;
	static const std::string sSuffix = "Command";
	std::set<std::string> metrics;
	THEME->GetMetricNamesWithPrefix(sGroup, sName, metrics);
	for (const std::string &sMetric : metrics)
	{
		if (sMetric.size() <= sName.size() + sSuffix.size() ||
			sMetric.compare(sMetric.size() - sSuffix.size(), sSuffix.size(), sSuffix) != 0)
			continue;
		const std::string sCommand = sMetric.substr(sName.size(), sMetric.size() - sName.size() - sSuffix.size());
		actor.AddCommand(sCommand, THEME->GetMetricLuaShared(sGroup, sMetric));
	}
}

void ActorUtil::SetXYFromMetrics(Actor &actor, const std::string &sGroup)
{
	ASSERT(!actor.GetName().empty());
	if (THEME == nullptr)
		return;
	auto read = [&](const char *szAxis) {
		const std::string sMetric = actor.GetName() + szAxis;
		return THEME->HasMetric(sGroup, sMetric) ? THEME->GetMetricF(sGroup, sMetric) : 0.0f;
	};
	const float fX = read("X"), fY = read("Y");
	if (fX == 0 && fY == 0)
		return;
	TweenState &state = actor.DestTweenState();
	state.fX = fX;
	state.fY = fY;
}

namespace
{
	std::map<std::string, ActorUtil::CreateActorFn> *g_pRegistry = nullptr;

	// The empty actor a failed load leaves in place of the one asked for.
	Actor *MakeEmptyActor(ActorFrame *pParent)
	{
		Actor *pActor = new Actor;
		if (pParent != nullptr)
			pActor->SetParent(pParent);
		return pActor;
	}
}

void ActorUtil::Register(const std::string &sClassName, CreateActorFn pfn)
{
	if (g_pRegistry == nullptr)
		g_pRegistry = new std::map<std::string, CreateActorFn>;
	if (g_pRegistry->count(sClassName) != 0)
		FAIL_M(FormatString("Actor class '%s' already registered.", sClassName.c_str()));
	(*g_pRegistry)[sClassName] = pfn;
}

bool ActorUtil::IsRegisteredClass(const std::string &sClassName)
{
	return g_pRegistry != nullptr && g_pRegistry->count(sClassName) != 0;
}

Actor *ActorUtil::LoadFromNode(const XNode *pNode, ActorFrame *pParent)
{
	ASSERT(pNode != nullptr);
	std::string sClass = "ActorFrame";
	pNode->GetAttrValue("Class", sClass);
	if (!IsRegisteredClass(sClass))
	{
		std::string sFile;
		pNode->GetAttrValue("_Source", sFile);
		ReportScriptErrorFmt("%s: invalid Class \"%s\"", sFile.c_str(), sClass.c_str());
		return nullptr;
	}
	Actor *pActor = (*g_pRegistry)[sClass]();
	if (pParent != nullptr)
		pActor->SetParent(pParent);
	pActor->LoadFromNode(pNode);
	return pActor;
}

Actor *ActorUtil::MakeActor(const std::string &sPath, ActorFrame *pParent)
{
	const FileType type = GetFileType(sPath);
	std::unique_ptr<XNode> pNode;
	if (type == FT_Lua)
	{
		std::string sScript;
		if (!GetFileContents(sPath, sScript))
		{
			ReportScriptErrorFmt("%s: could not read the actor file", sPath.c_str());
			return MakeEmptyActor(pParent);
		}
		lua_State *L = LUA->Get();
		std::string sError = FormatString("Lua runtime error in %s: ", sPath.c_str());
		if (!LuaRunScript(L, sScript, "@" + sPath, sError, 0, 1, true))
		{
			lua_pop(L, 1);
			LUA->Release(L);
			return MakeEmptyActor(pParent);
		}
		if (!lua_istable(L, -1))
		{
			const bool bNil = lua_isnil(L, -1);
			lua_pop(L, 1);
			LUA->Release(L);
			// A file that returns nil asks for nothing to be shown.
			if (!bNil)
				ReportScriptErrorFmt("%s: the actor file must return a table", sPath.c_str());
			return MakeEmptyActor(pParent);
		}
		pNode.reset(XNodeFromLuaTable(L));
		LUA->Release(L);
	}
	else if (type == FT_Xml && PREFSMAN != nullptr && PREFSMAN->m_bQuirksMode.Get())
	{
		pNode = std::make_unique<XNode>("Layer");
		if (!LoadFromFile(*pNode, sPath))
		{
			ReportScriptErrorFmt("%s: the XML actor file could not be read", sPath.c_str());
			return MakeEmptyActor(pParent);
		}
		CompileActorXmlAttributes(pNode.get(), sPath);
	}
	else
	{
		ReportScriptErrorFmt("%s: no actor can be made from this path", sPath.c_str());
		return MakeEmptyActor(pParent);
	}

	if (pNode == nullptr)
		return MakeEmptyActor(pParent);
	Actor *pActor = LoadFromNode(pNode.get(), pParent);
	return pActor != nullptr ? pActor : MakeEmptyActor(pParent);
}

void ActorUtil::SortByZPosition(std::vector<Actor *> &actors)
{
	std::stable_sort(actors.begin(), actors.end(),
		[](const Actor *a, const Actor *b) { return a->GetCurrentState().fZ < b->GetCurrentState().fZ; });
}
