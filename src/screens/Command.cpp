#include "Command.h"

#include "RageUtil.h"

void Command::Load(const std::string &sCommand)
{
	m_vsArgs.clear();
	if (sCommand.empty())
		return;
	SplitString(sCommand, ",", m_vsArgs, false);
}

std::string Command::GetName() const
{
	if (m_vsArgs.empty())
		return std::string();
	std::string s = m_vsArgs[0];
	StripBothEnds(s, "\r\n\t ");
	return s;
}

std::string Command::GetArg(unsigned iIndex) const
{
	return iIndex < m_vsArgs.size() ? m_vsArgs[iIndex] : std::string();
}

namespace
{
// Splits at ";" outside quotes; empty pieces are dropped.
void SplitOutsideQuotes(const std::string &s, std::vector<std::string> &vOut)
{
	size_t iStart = 0;
	size_t i = 0;
	while (i < s.size())
	{
		char c = s[i];
		if (c == '"' || c == '\'')
		{
			size_t iClose = s.find(c, i + 1);
			i = iClose == std::string::npos ? s.size() : iClose + 1;
			continue;
		}
		if (c == ';')
		{
			if (i > iStart)
				vOut.push_back(s.substr(iStart, i - iStart));
			iStart = i + 1;
		}
		++i;
	}
	if (s.size() > iStart)
		vOut.push_back(s.substr(iStart));
}
} // namespace

void ParseCommands(const std::string &sCommands, Commands &vCommandsOut, bool bLegacy)
{
	std::vector<std::string> vsPieces;
	if (bLegacy)
		SplitString(sCommands, ";", vsPieces, true);
	else
		SplitOutsideQuotes(sCommands, vsPieces);

	vCommandsOut.v.resize(vsPieces.size());
	for (size_t i = 0; i < vsPieces.size(); ++i)
		vCommandsOut.v[i].Load(vsPieces[i]);
}
