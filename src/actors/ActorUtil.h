#pragma once
// Actor utilities: the actor class registry, actors made from descriptions
// and files, the actor file kind of a path and the per-actor metrics of a group.

#include <string>
#include <vector>

class Actor;
class ActorFrame;
class XNode;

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
	// Makes a new actor owned by the caller.
	using CreateActorFn = Actor *(*)();
	// Adds the class name to the registry; a name registered twice is fatal.
	void Register(const std::string &sClassName, CreateActorFn pfn);
	bool IsRegisteredClass(const std::string &sClassName);
	// Makes the node's "Class" (an actor frame when none is named), sets its
	// parent and loads it; null after a report when the class is unknown.
	Actor *LoadFromNode(const XNode *pNode, ActorFrame *pParent);
	// Makes an actor from a Lua actor file (its returned table), or an XML
	// file while "QuirksMode" is on; anything else, or a file that gives no
	// table, yields an empty actor after a report.
	Actor *MakeActor(const std::string &sPath, ActorFrame *pParent = nullptr);
	// Stable sort by ascending Z position.
	void SortByZPosition(std::vector<Actor *> &actors);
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
