#pragma once
// Actor utilities. Least form: the actor file kind of a path and the
// per-actor metrics of a group.

#include <string>

class Actor;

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
	// Every metric of the group whose name starts with the actor's name and
	// ends in "Command" becomes the actor's command named by the text between.
	void LoadCommandsFromMetrics(Actor &actor, const std::string &sGroup);
	// The metrics of the actor's name followed by "X" and "Y"; the actor moves
	// only when either is not 0.
	void SetXYFromMetrics(Actor &actor, const std::string &sGroup);
}
