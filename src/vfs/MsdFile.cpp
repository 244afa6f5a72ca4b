#include "MsdFile.h"

#include <cstring>
#include <memory>

#include "RageException.h"
#include "RageFile.h"

namespace
{
	bool IsSpecial(char c)
	{
		return c == '#' || c == ':' || c == ';' || c == '/' || c == '\\';
	}

	bool IsBlank(char c)
	{
		return c == ' ' || c == '\t';
	}

	bool IsLineSpace(char c)
	{
		return c == ' ' || c == '\t' || c == '\r' || c == '\n';
	}

	// The parameter being collected: bytes after comment removal and unescaping.
	struct Scratch
	{
		explicit Scratch(int size) : bytes(new char[size > 0 ? size : 1]) {}
		void Put(char c) { bytes[len++] = c; }
		void Put(const char *from, int count)
		{
			std::memcpy(bytes.get() + len, from, count);
			len += count;
		}

		std::unique_ptr<char[]> bytes;
		int len = 0;
	};

	// A "#" inside a value begins a new value when only blanks and tabs stand
	// between it and the start of its line (or of the parameter). Returns
	// whether it does, trimming the parameter's trailing whitespace when it
	// ended in a line break.
	bool HashBeginsLine(Scratch &param)
	{
		int i = param.len - 1;
		while (i >= 0 && IsBlank(param.bytes[i]))
			--i;
		if (i < 0)
		{
			param.len = 0;
			return true;
		}
		if (param.bytes[i] != '\r' && param.bytes[i] != '\n')
			return false;
		while (param.len > 0 && IsLineSpace(param.bytes[param.len - 1]))
			--param.len;
		return true;
	}
} // namespace

unsigned MsdFile::GetNumParams(unsigned val) const
{
	if (val >= GetNumValues())
		return 0;
	return static_cast<unsigned>(m_values[val].size());
}

std::string MsdFile::GetParam(unsigned val, unsigned par) const
{
	if (val >= GetNumValues() || par >= m_values[val].size())
		return std::string();
	return m_values[val][par];
}

const MsdFile::value_t &MsdFile::GetValue(unsigned val) const
{
	ASSERT(val < GetNumValues());
	return m_values[val];
}

void MsdFile::AddValue()
{
	m_values.emplace_back();
	m_values.back().reserve(4);
}

void MsdFile::AddParam(const char *buf, int len)
{
	m_values.back().emplace_back(buf, len);
}

void MsdFile::ParseBuffer(const char *buf, int len, bool unescape)
{
	m_values.reserve(64);
	Scratch param(len);
	bool inValue = false;

	auto openValue = [&] {
		AddValue();
		param.len = 0;
		inValue = true;
	};
	auto endParam = [&] {
		AddParam(param.bytes.get(), param.len);
		param.len = 0;
	};

	int i = 0;
	while (i < len)
	{
		const char c = buf[i];

		if (c == '/' && i + 1 < len && buf[i + 1] == '/')
		{
			// Skip to the line feed, which is kept: inside a value the line
			// break stays in the parameter.
			const void *lf = std::memchr(buf + i + 2, '\n', len - i - 2);
			if (lf == nullptr)
				break;
			i = static_cast<int>(static_cast<const char *>(lf) - buf);
			continue;
		}

		if (!inValue)
		{
			if (c == '#')
				openValue();
			else if (c == '\\' && unescape)
				++i; // An escaped byte outside a value opens nothing.
			++i;
			continue;
		}

		switch (c)
		{
		case ':':
			endParam();
			++i;
			break;
		case ';':
			endParam();
			inValue = false;
			++i;
			break;
		case '\\':
			if (!unescape)
				param.Put('\\');
			if (i + 1 < len)
				param.Put(buf[i + 1]);
			i += 2;
			break;
		case '#':
			if (HashBeginsLine(param))
			{
				// A missing ";": the "#" at a line start closes the value.
				endParam();
				openValue();
			}
			else
			{
				param.Put('#');
			}
			++i;
			break;
		default:
		{
			// A run of ordinary bytes in one step ("/" alone is ordinary).
			int end = i + 1;
			while (end < len && !IsSpecial(buf[end]))
				++end;
			param.Put(buf + i, end - i);
			i = end;
			break;
		}
		}
	}

	if (inValue)
		endParam();
}

void MsdFile::LoadFromString(const std::string &text, bool unescape)
{
	ParseBuffer(text.data(), static_cast<int>(text.size()), unescape);
}

bool MsdFile::LoadFromPath(const std::string &path, bool unescape)
{
	m_sError.clear();

	RageFile file;
	if (!file.Open(path, ModeRead))
	{
		m_sError = file.GetError();
		return false;
	}

	std::string contents;
	contents.reserve(file.GetFileSize());
	if (file.Read(contents, -1) == -1)
	{
		m_sError = file.GetError();
		return false;
	}

	ParseBuffer(contents.data(), static_cast<int>(contents.size()), unescape);
	return true;
}
