#pragma once
// Tag files of the simfile and course formats: #TAG:param:param...;
// Each value is a list of parameters, the first being the tag as written.
// The recovery from a missing ";" is part of the format: song files rely on it.

#include <string>
#include <vector>

class MsdFile
{
public:
	using value_t = std::vector<std::string>;

	virtual ~MsdFile() = default;

	// Appends the file's values; false (with GetError) only when it cannot be read.
	bool LoadFromPath(const std::string &path, bool unescape);
	void LoadFromString(const std::string &text, bool unescape);
	void ParseBuffer(const char *buf, int len, bool unescape);

	unsigned GetNumValues() const { return static_cast<unsigned>(m_values.size()); }
	unsigned GetNumParams(unsigned val) const;
	// Empty when either index is out of range.
	std::string GetParam(unsigned val, unsigned par) const;
	const value_t &GetValue(unsigned val) const;
	const std::string &GetError() const { return m_sError; }

	void AddValue();
	void AddParam(const char *buf, int len);

private:
	std::vector<value_t> m_values;
	std::string m_sError;
};
