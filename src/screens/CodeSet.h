#pragma once
// A screen's theme-defined button-sequence codes: the metric "CodeNames" of
// the screen's group names them, and each name's "Code<name>" metric holds
// the code's button sequence.
// Least form: the sequences are read but matching them needs the input
// queue's code records, which do not exist yet; until then a code is
// entered only when the installed matcher says so.

#include <string>
#include <vector>

class Message;
struct MappedInput;

class CodeSet
{
public:
	// Decides whether the input completes the code (its name and sequence text).
	using Matcher = bool (*)(const MappedInput &input, const std::string &sName, const std::string &sCode);

	// Appends the codes named by the group's "CodeNames" (a comma list). An
	// entry "A=B" reads the metric "CodeA" and reports the name "B".
	void Load(const std::string &sGroup);
	// The name of the first code, in list order, that the input completes; "".
	std::string GetEnteredCode(const MappedInput &input) const;
	// When the input completes a code, gives the message (which the caller
	// names "Code") the parameters "Name" and "PlayerNumber" and returns true.
	bool InputMessage(const MappedInput &input, Message &msg) const;

	const std::vector<std::string> &GetCodeNames() const { return m_asCodeNames; }
	const std::vector<std::string> &GetCodeTexts() const { return m_asCodeTexts; }

	// Replaces the matcher (nullptr: no code is ever entered); returns the old one.
	static Matcher SetMatcher(Matcher pMatcher);

private:
	std::vector<std::string> m_asCodeNames;
	std::vector<std::string> m_asCodeTexts;
};
