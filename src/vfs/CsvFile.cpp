#include "CsvFile.h"

#include "RageException.h"
#include "RageFile.h"
#include "RageLog.h"
#include "RageUnicode.h"
#include "RageUtil.h"

namespace
{
	// Reads a quoted value starting at the opening quote at `pos`; leaves `pos`
	// after the closing quote. A doubled quote inside stands for one quote; a
	// value whose closing quote is missing runs to the end of the line.
	std::string ReadQuotedValue(const std::string &line, std::string::size_type &pos)
	{
		std::string value;
		++pos;
		for (;;)
		{
			const std::string::size_type quote = line.find('"', pos);
			if (quote == std::string::npos)
			{
				value.append(line, pos, std::string::npos);
				pos = line.size();
				return value;
			}
			value.append(line, pos, quote - pos);
			if (quote + 1 < line.size() && line[quote + 1] == '"')
			{
				value += '"';
				pos = quote + 2;
				continue;
			}
			pos = quote + 1;
			return value;
		}
	}

	// Up to the next comma, untrimmed; quotes inside stay as they are.
	std::string ReadPlainValue(const std::string &line, std::string::size_type &pos)
	{
		std::string::size_type comma = line.find(',', pos);
		if (comma == std::string::npos)
			comma = line.size();
		std::string value = line.substr(pos, comma - pos);
		pos = comma;
		return value;
	}

	CsvFile::Row SplitRow(const std::string &line)
	{
		CsvFile::Row row;
		std::string::size_type pos = 0;
		while (pos < line.size())
		{
			if (line[pos] == '"')
				row.push_back(ReadQuotedValue(line, pos));
			else
				row.push_back(ReadPlainValue(line, pos));

			// A comma ending the line adds no empty value; text straight after
			// a closing quote starts the next value without one.
			if (pos < line.size() && line[pos] == ',')
				++pos;
		}
		return row;
	}

	std::string QuoteValue(const std::string &value)
	{
		std::string quoted = "\"";
		for (char c : value)
		{
			if (c == '"')
				quoted += '"';
			quoted += c;
		}
		quoted += '"';
		return quoted;
	}
} // namespace

bool CsvFile::LoadFromPath(const std::string &path)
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

bool CsvFile::LoadFromOpenFile(RageFileBasic &file)
{
	m_rows.clear();
	std::string line;
	for (;;)
	{
		int result = file.GetLine(line);
		if (result == -1)
		{
			m_sError = file.GetError();
			return false;
		}
		if (result == 0)
			return true;

		StripUtf8Bom(line);
		m_rows.push_back(SplitRow(line));
	}
}

bool CsvFile::SaveToPath(const std::string &path)
{
	RageFile file;
	if (!file.Open(path, ModeWrite))
	{
		LOG->LogTrace("Writing '%s' failed: %s", path.c_str(), file.GetError().c_str());
		m_sError = file.GetError();
		return false;
	}
	if (!SaveToOpenFile(file))
	{
		file.Discard();
		return false;
	}
	// The close commits the file: its failure means nothing was saved.
	if (!file.Close())
	{
		m_sError = file.GetError();
		LOG->LogTrace("Writing '%s' failed: %s", path.c_str(), m_sError.c_str());
		return false;
	}
	return true;
}

bool CsvFile::SaveToOpenFile(RageFileBasic &file)
{
	for (const Row &row : m_rows)
	{
		std::string line;
		for (size_t i = 0; i < row.size(); ++i)
		{
			if (i > 0)
				line += ',';
			line += QuoteValue(row[i]);
		}
		if (file.PutLine(line) == -1)
		{
			m_sError = file.GetError();
			return false;
		}
	}
	return true;
}
