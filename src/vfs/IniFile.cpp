#include "IniFile.h"

#include "RageException.h"
#include "RageFile.h"
#include "RageLog.h"
#include "RageUnicode.h"
#include "RageUtil.h"

namespace
{
	bool HasNul(const std::string &text)
	{
		return text.find('\0') != std::string::npos;
	}

	// The text for a message, each NUL shown as "\0".
	std::string ShowNul(const std::string &text)
	{
		std::string shown;
		for (char c : text)
		{
			if (c == '\0')
				shown += "\\0";
			else
				shown += c;
		}
		return shown;
	}
}

IniFile::IniFile() : XNode("IniFile") {}

bool IniFile::LoadFromPath(const std::string &path)
{
	m_sPath = path;
	RecordCheckpointString(__FILE__, __LINE__, FormatString("Reading '%s'", path.c_str()));

	RageFile file;
	if (!file.Open(path, ModeRead))
	{
		LOG->LogTrace("Reading '%s' failed: %s", path.c_str(), file.GetError().c_str());
		m_sError = file.GetError();
		return false;
	}
	return LoadFromOpenFile(file);
}

bool IniFile::LoadFromOpenFile(RageFileBasic &file)
{
	XNode *section = nullptr;
	std::string logical;
	std::string line;
	for (;;)
	{
		int result = file.GetLine(line);
		if (result == -1)
		{
			m_sError = file.GetError();
			LOG->LogWarning("Error reading line in file '%s': %s", m_sPath.c_str(), m_sError.c_str());
			return false;
		}
		if (result == 0)
			return true; // A line still waiting for its continuation is dropped.

		// Any physical line may carry a byte order mark, not just the first.
		StripUtf8Bom(line);
		logical += line;
		if (!logical.empty() && logical.back() == '\\')
		{
			logical.pop_back();
			continue;
		}

		HandleLogicalLine(logical, section);
		logical.clear();
	}
}

void IniFile::HandleLogicalLine(const std::string &line, XNode *&section)
{
	if (line.empty())
		return;
	if (line[0] == ';' || line[0] == '#')
		return;
	if (line.compare(0, 2, "//") == 0 || line.compare(0, 2, "--") == 0)
		return;

	const bool isHeader = line[0] == '[' && line.back() == ']' && line.size() >= 2;
	// A NUL would cut the name or value when the file is written back, merging
	// sections or changing values; such a line is dropped, and so are the keys
	// of a section whose header holds one.
	if (HasNul(line))
	{
		LOG->LogWarning("Line with a NUL byte skipped in file '%s'%s: %s", m_sPath.c_str(),
			isHeader ? " with the keys of its section" : "", ShowNul(line).c_str());
		if (isHeader)
			section = nullptr;
		return;
	}

	if (isHeader)
	{
		// The name is taken untrimmed: "[ A ]" names " A ".
		const std::string name = line.substr(1, line.size() - 2);
		section = GetChild(name);
		if (section == nullptr)
			section = AppendChild(name);
		return;
	}

	// Keys before the first section are dropped without a word.
	if (section == nullptr)
		return;

	const std::string::size_type eq = line.find('=');
	if (eq == std::string::npos)
	{
		LOG->LogWarning("No '=' found in line of file '%s': %s", m_sPath.c_str(), line.c_str());
		return;
	}
	std::string name = line.substr(0, eq);
	StripBothEnds(name, "\r\n\t ");
	if (name.empty())
		return;
	// The value is kept as written, blanks included.
	section->AppendAttr(name)->SetValue(line.substr(eq + 1));
}

bool IniFile::SaveToPath(const std::string &path)
{
	m_sPath = path;
	RageFile file;
	if (!file.Open(path, ModeWrite))
	{
		LOG->LogWarning("Writing '%s' failed: %s", path.c_str(), file.GetError().c_str());
		m_sError = file.GetError();
		return false;
	}

	if (!SaveToOpenFile(file) || !file.Close())
	{
		m_sError = file.GetError();
		LOG->LogWarning("Writing '%s' failed: %s", path.c_str(), m_sError.c_str());
		file.Discard();
		return false;
	}
	return true;
}

bool IniFile::SaveToOpenFile(RageFileBasic &file)
{
	// Names and values holding a NUL are left out: the reader drops them anyway.
	for (const XNode *section : GetChildren())
	{
		if (HasNul(section->GetName()))
		{
			LOG->LogWarning("Section with a NUL byte not written to file '%s': [%s]", m_sPath.c_str(),
				ShowNul(section->GetName()).c_str());
			continue;
		}
		if (file.PutLine("[" + section->GetName() + "]") == -1)
		{
			m_sError = file.GetError();
			LOG->LogWarning("Error when writing key to file '%s': %s", m_sPath.c_str(), m_sError.c_str());
			return false;
		}
		for (const auto &[name, value] : section->GetAttrs())
		{
			const std::string line = name + "=" + value->GetValue<std::string>();
			if (HasNul(line))
			{
				LOG->LogWarning("Value with a NUL byte not written to file '%s': %s", m_sPath.c_str(),
					ShowNul(line).c_str());
				continue;
			}
			if (file.PutLine(line) == -1)
			{
				m_sError = file.GetError();
				LOG->LogWarning("Error when writing attribute: %s", m_sError.c_str());
				return false;
			}
		}
		if (file.PutLine(std::string()) == -1)
		{
			m_sError = file.GetError();
			LOG->LogWarning("Error when writing newline: %s", m_sError.c_str());
			return false;
		}
	}
	return true;
}

bool IniFile::DeleteValue(const std::string &section, const std::string &key)
{
	XNode *node = GetChild(section);
	if (node == nullptr)
	{
		LOG->LogWarning("Key '%s' not found when attempting to delete a value.", section.c_str());
		return false;
	}
	if (!node->RemoveAttr(key))
	{
		LOG->LogWarning("Value '%s' not found in key '%s'.", key.c_str(), section.c_str());
		return false;
	}
	return true;
}

bool IniFile::DeleteKey(const std::string &section)
{
	XNode *node = GetChild(section);
	if (node == nullptr)
	{
		LOG->LogWarning("Key '%s' not found when attempting to delete a key.", section.c_str());
		return false;
	}
	if (!RemoveChild(node, true))
	{
		LOG->LogWarning("Error removing key '%s'.", section.c_str());
		return false;
	}
	return true;
}

bool IniFile::RenameKey(const std::string &from, const std::string &to)
{
	if (GetChild(to) != nullptr)
		return false;
	XNode *node = GetChild(from);
	if (node == nullptr)
	{
		LOG->LogWarning("Key '%s' not found.", from.c_str());
		return false;
	}
	RenameChild(node, to);
	return true;
}
