#include "JsonUtil.h"

// The classic reader and writers are deprecated in jsoncpp 1.9, but their
// parsing and output are what the JSON files of the program are made with.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <json/reader.h>
#include <json/writer.h>

#include "Dialog.h"
#include "RageFile.h"
#include "RageLog.h"

bool JsonLoadFromString(Json::Value &out, const std::string &text, std::string &error)
{
	Json::Reader reader;
	try
	{
		if (reader.parse(text, out, true))
			return true;
		error = reader.getFormattedErrorMessages();
	}
	catch (const std::exception &e)
	{
		// The reader throws rather than reports past its nesting limit.
		out = Json::Value();
		error = e.what();
	}
	LOG->LogWarning("JSON: LoadFromFileShowErrors failed: %s", error.c_str());
	return false;
}

bool JsonLoadFromStringShowErrors(Json::Value &out, const std::string &text)
{
	std::string error;
	if (JsonLoadFromString(out, text, error))
		return true;
	Dialog::ShowMessage(error, "JSON_PARSE_ERROR");
	return false;
}

bool LoadFromFileShowErrors(Json::Value &out, RageFileBasic &file)
{
	std::string text;
	file.Read(text, file.GetFileSize());
	return JsonLoadFromStringShowErrors(out, text);
}

bool LoadFromFileShowErrors(Json::Value &out, const std::string &path)
{
	RageFile file;
	if (!file.Open(path, ModeRead))
	{
		LOG->LogWarning("Couldn't open %s for reading: %s", path.c_str(), file.GetError().c_str());
		return false;
	}
	return LoadFromFileShowErrors(out, static_cast<RageFileBasic &>(file));
}

std::vector<std::string> JsonScalarsToStrings(const Json::Value &value)
{
	std::vector<std::string> texts;
	if (!value.isArray() && !value.isObject())
		return texts;
	for (const Json::Value &element : value)
	{
		if (element.isArray() || element.isObject())
			continue;
		texts.push_back(element.asString());
	}
	return texts;
}

bool JsonWriteFile(const Json::Value &value, const std::string &path, bool compact)
{
	std::string text;
	if (compact)
		text = Json::FastWriter().write(value);
	else
		text = Json::StyledWriter().write(value);

	RageFile file;
	if (!file.Open(path, ModeWrite))
	{
		LOG->LogWarning("Couldn't open %s for writing: %s", path.c_str(), file.GetError().c_str());
		return false;
	}
	// Both the write and the close that commits it can fail (a full disk);
	// either way the old file stays in place.
	if (file.Write(text.data(), text.size()) != static_cast<int>(text.size()))
	{
		LOG->LogWarning("Couldn't write %s: %s", path.c_str(), file.GetError().c_str());
		file.Discard();
		return false;
	}
	if (!file.Close())
	{
		LOG->LogWarning("Couldn't write %s: %s", path.c_str(), file.GetError().c_str());
		return false;
	}
	return true;
}
