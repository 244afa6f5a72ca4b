#include "ActorUtil.h"

#include <map>
#include <set>

#include "Actor.h"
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
	if (IsADirectory(path))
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
