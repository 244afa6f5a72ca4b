#pragma once
// A screen's theme-defined button-sequence codes.
// Least form: the code names are read; no sequence is detected yet.

#include <string>
#include <vector>

class Message;
struct MappedInput;

class CodeSet
{
public:
	// Reads the metric "CodeNames" (a comma list) of the group.
	void Load(const std::string &sGroup);
	// When the input completes a code, names the message "Code" with the
	// code's name and the player, and returns true.
	bool InputMessage(const MappedInput &input, Message &msg) const;

	const std::vector<std::string> &GetCodeNames() const { return m_asCodeNames; }

private:
	std::vector<std::string> m_asCodeNames;
};
