#pragma once
// Actor utilities. Least form: the actor file kind of a path.

#include <string>

enum FileType
{
	FT_Bitmap,
	FT_Sprite,
	FT_Sound,
	FT_Movie,
	FT_Directory,
	FT_Xml,
	FT_Model,
	FT_Lua,
	FT_Ini,
	NUM_FileType,
	FileType_Invalid
};

namespace ActorUtil
{
	// By the lower-cased extension; a folder of the file system is a directory;
	// FileType_Invalid for no known kind.
	FileType GetFileType(const std::string &path);
}
