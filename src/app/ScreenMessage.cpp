#include "ScreenMessage.h"

#include <map>

namespace
{
	// Made by the first registration, which may come from any static initialiser.
	std::map<std::string, ScreenMessage> &Registry()
	{
		static std::map<std::string, ScreenMessage> *registry = new std::map<std::string, ScreenMessage>;
		return *registry;
	}
}

ScreenMessage ScreenMessageFromName(const std::string &name)
{
	return Registry().emplace(name, name).first->second;
}

bool IsScreenMessageRegistered(const std::string &name)
{
	return Registry().count(name) != 0;
}
