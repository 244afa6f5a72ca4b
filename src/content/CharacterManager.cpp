#include "CharacterManager.h"

#include "ManagerCallLog.h"

CharacterManager *CHARMAN = nullptr;

CharacterManager::CharacterManager()
{
	ManagerCallLog::Record("new CharacterManager");
}

CharacterManager::~CharacterManager()
{
	ManagerCallLog::Record("delete CharacterManager");
}
