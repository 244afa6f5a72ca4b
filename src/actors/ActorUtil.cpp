#include "ActorUtil.h"

#include <map>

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
