#include "PlayLink.h"

std::string PlayLink::AddressWithoutPass(const std::string &sArgument)
{
	// A pass is a query parameter of the address: drop "pass=" up to the next "&".
	std::string s = sArgument;
	for (size_t pos = s.find("pass="); pos != std::string::npos; pos = s.find("pass=", pos))
	{
		if (pos > 0 && s[pos - 1] != '?' && s[pos - 1] != '&')
		{
			pos += 5;
			continue;
		}
		size_t end = s.find('&', pos);
		if (end == std::string::npos)
		{
			// Drop the separator before the last parameter too.
			const size_t start = pos > 0 ? pos - 1 : pos;
			s.erase(start);
			break;
		}
		s.erase(pos, end + 1 - pos);
	}
	return s;
}
