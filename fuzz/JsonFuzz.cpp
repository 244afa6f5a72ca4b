// JSON data files: the input is parsed as the engine reads a JSON file, and
// every value is turned into texts as callers that want a list do.

#include <json/json.h>

#include "FuzzSupport.h"
#include "JsonUtil.h"

namespace
{
	void Visit(const Json::Value &value, int depth)
	{
		JsonScalarsToStrings(value);
		if (depth > 64 || !(value.isArray() || value.isObject()))
			return;
		for (const Json::Value &child : value)
			Visit(child, depth + 1);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::EnsureLog();
	Json::Value value;
	std::string error;
	if (JsonLoadFromString(value, Fuzz::Bytes(data, size), error))
		Visit(value, 0);
	return 0;
}
