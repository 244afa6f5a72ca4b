#pragma once
// JSON documents from text and files of the virtual file system, and back.

#include <string>
#include <vector>

#include <json/value.h>

class RageFileBasic;

// Parses with comments allowed; on failure logs the reader's messages and returns false.
bool JsonLoadFromString(Json::Value &out, const std::string &text, std::string &error);
// The same, and shows the messages in the "JSON_PARSE_ERROR" dialog.
bool JsonLoadFromStringShowErrors(Json::Value &out, const std::string &text);
bool LoadFromFileShowErrors(Json::Value &out, RageFileBasic &file);
bool LoadFromFileShowErrors(Json::Value &out, const std::string &path);
// The scalar elements of an array or object as texts; arrays and objects are skipped.
std::vector<std::string> JsonScalarsToStrings(const Json::Value &value);
// Compact: one line. Otherwise the indented form. False (with a warning) when
// the file could not be written whole; the old file then stays.
bool JsonWriteFile(const Json::Value &value, const std::string &path, bool compact);

inline bool ReadJsonFile(Json::Value &out, const std::string &path)
{
	return LoadFromFileShowErrors(out, path);
}
inline bool WriteJsonFile(const Json::Value &value, const std::string &path, bool compact)
{
	return JsonWriteFile(value, path, compact);
}
inline std::vector<std::string> JsonArrayToStrings(const Json::Value &value)
{
	return JsonScalarsToStrings(value);
}
