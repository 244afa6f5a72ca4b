#include "Regex.h"

#include "RageException.h"
#include "RageUtil.h"

#include <pcre.h>

namespace
{
	// Start and end offsets of up to 128 groups, plus the third of the vector
	// that pcre uses as working space.
	constexpr int OFFSET_COUNT = 128 * 3;

	pcre *Compiled(void *p)
	{
		return static_cast<pcre *>(p);
	}
}

Regex::Regex(const std::string &pattern) : m_sPattern(pattern)
{
	CompilePattern();
}

Regex::Regex(const Regex &other) : m_sPattern(other.m_sPattern)
{
	CompilePattern();
}

Regex &Regex::operator=(const Regex &other)
{
	if (this == &other)
		return *this;
	Release();
	m_sPattern = other.m_sPattern;
	CompilePattern();
	return *this;
}

Regex::~Regex()
{
	Release();
}

void Regex::Release()
{
	pcre_free(m_pReg);
	m_pReg = nullptr;
	m_sPattern.clear();
}

void Regex::CompilePattern()
{
	const char *error = nullptr;
	int errorOffset = 0;
	m_pReg = pcre_compile(m_sPattern.c_str(), PCRE_CASELESS, &error, &errorOffset, nullptr);
	if (m_pReg == nullptr)
		RageException::Throw("Invalid regex: \"%s\" (%s).", m_sPattern.c_str(), error);

	int captureCount = 0;
	const int iRet = pcre_fullinfo(Compiled(m_pReg), nullptr, PCRE_INFO_CAPTURECOUNT, &captureCount);
	ASSERT(iRet >= 0);

	m_iBackrefs = captureCount + 1;
	ASSERT(m_iBackrefs < 128);
}

int Regex::Execute(const std::string &text, int *offsets, int offsetCount) const
{
	const int result = pcre_exec(Compiled(m_pReg), nullptr, text.data(), static_cast<int>(text.size()), 0, 0,
		offsets, offsetCount);
	if (result < 0 && result != PCRE_ERROR_NOMATCH)
		RageException::Throw("Unexpected return from pcre_exec('%s'): %i.", m_sPattern.c_str(), result);
	return result;
}

bool Regex::Match(const std::string &text) const
{
	int offsets[OFFSET_COUNT];
	return Execute(text, offsets, OFFSET_COUNT) >= 0;
}

bool Regex::MatchGroups(const std::string &text, std::vector<std::string> &groups) const
{
	groups.clear();
	int offsets[OFFSET_COUNT];
	const int setGroups = Execute(text, offsets, OFFSET_COUNT);
	if (setGroups < 0)
		return false;

	for (int i = 1; i < m_iBackrefs; ++i)
	{
		// Groups from `setGroups` on took no part in the match.
		const int start = i < setGroups ? offsets[i * 2] : -1;
		const int end = i < setGroups ? offsets[i * 2 + 1] : -1;
		if (start == -1)
			groups.emplace_back();
		else
			groups.push_back(text.substr(start, end - start));
	}
	return true;
}

bool Regex::Substitute(const std::string &replacement, const std::string &subject, std::string &out) const
{
	std::vector<std::string> groups;
	if (!MatchGroups(subject, groups))
		return false;

	out = replacement;
	for (size_t i = 0; i < groups.size(); ++i)
	{
		const std::string marker = FormatString("\\${%d}", static_cast<int>(i));
		size_t pos = 0;
		while ((pos = out.find(marker, pos)) != std::string::npos)
		{
			out.replace(pos, marker.size(), groups[i]);
			pos += groups[i].size();
		}
	}
	return true;
}
