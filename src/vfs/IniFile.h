#pragma once
// An INI file in memory: a node named "IniFile" whose children are the sections
// and whose sections' attributes are the keys. Sections keep the order in which
// they were first seen; keys are held and written in byte-wise name order.

#include <string>

#include "XNode.h"

class RageFileBasic;

class IniFile : public XNode
{
public:
	IniFile();

	// Merges the file into what is already held: later files win key by key.
	// A file that cannot be opened changes nothing.
	bool LoadFromPath(const std::string &path);
	bool LoadFromOpenFile(RageFileBasic &file);
	// Writes the whole file or leaves the old one in place.
	bool SaveToPath(const std::string &path);
	bool SaveToOpenFile(RageFileBasic &file);

	template<typename T> bool GetValue(const std::string &section, const std::string &key, T &out) const
	{
		const XNode *node = GetChild(section);
		if (node == nullptr)
			return false;
		const XNodeValue *value = node->GetAttr(key);
		if (value == nullptr)
			return false;
		value->GetValue(out);
		return true;
	}
	template<typename T> void SetValue(const std::string &section, const std::string &key, const T &value)
	{
		XNode *node = GetChild(section);
		if (node == nullptr)
			node = AppendChild(section);
		node->AppendAttr(key)->SetValue(value);
	}
	void SetValue(const std::string &section, const std::string &key, const char *value)
	{
		SetValue(section, key, std::string(value));
	}

	// The messages call a section a key and one name=value line a value.
	bool DeleteValue(const std::string &section, const std::string &key);
	bool DeleteKey(const std::string &section);
	// Renames a section, keeping its keys and its place; false when `to` exists.
	bool RenameKey(const std::string &from, const std::string &to);
	bool RenameSection(const std::string &from, const std::string &to) { return RenameKey(from, to); }

	const std::string &GetError() const { return m_sError; }
	const std::string &GetPath() const { return m_sPath; }

private:
	void HandleLogicalLine(const std::string &line, XNode *&section);

	std::string m_sPath;
	std::string m_sError;
};

// Other subsystems' name for laying one INI tree under another.
inline void MergeIniUnder(XNode *source, XNode *dest)
{
	MergeNodeUnder(source, dest);
}
