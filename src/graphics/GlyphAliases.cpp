#include "GlyphAliases.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "RageUnicode.h"

namespace
{
	std::string LowerAscii(std::string s)
	{
		for (char &c : s)
			if (c >= 'A' && c <= 'Z')
				c = static_cast<char>(c - 'A' + 'a');
		return s;
	}

	struct Symbol
	{
		const char *szName;
		uint32_t iCodePoint;
	};
	constexpr Symbol Symbols[] = {
		{"nbsp", 0x00A0}, {"space", 0x0020}, {"delta", 0x0394}, {"sigma", 0x03A3}, {"omega", 0x03A9},
		{"angle", 0x2220}, {"whiteheart", 0x2661}, {"blackstar", 0x2605}, {"whitestar", 0x2606},
		{"flipped-a", 0x2200}, {"squared", 0x00B2}, {"cubed", 0x00B3}, {"oq", 0x201C}, {"cq", 0x201D},
		{"leftarrow", 0x2190}, {"uparrow", 0x2191}, {"rightarrow", 0x2192}, {"downarrow", 0x2193},
		{"4thnote", 0x2669}, {"8thnote", 0x266A}, {"b8thnote", 0x266B}, {"b16thnote", 0x266C}, {"flat", 0x266D},
		{"natural", 0x266E}, {"sharp", 0x266F},
	};
	// Consecutive private-use code points from U+E000, in this order.
	constexpr const char *PrivateUseNames[] = {"up", "down", "left", "right", "downleft", "downright", "upleft",
		"upright", "center", "menuup", "menudown", "menuleft", "menuright", "start", "doublezeta", "planet", "back",
		"ok", "nextrow", "select", "auxx", "auxtriangle", "auxsquare", "auxcircle", "auxl1", "auxl2", "auxl3",
		"auxr1", "auxr2", "auxr3", "auxselect", "auxstart", "auxa", "auxb", "auxc", "auxd", "auxy", "auxz", "auxl",
		"auxr", "auxwhite", "auxblack", "auxlb", "auxrb", "auxlt", "auxrt", "auxback"};

	// Lower-cased name to code point, filled at first use.
	const std::map<std::string, uint32_t> &Names()
	{
		static const std::map<std::string, uint32_t> names = [] {
			std::map<std::string, uint32_t> m = {{"default", 0xF8FF}, {"invalid", 0xFFFD}};
			for (const Symbol &symbol : Symbols)
				m[symbol.szName] = symbol.iCodePoint;
			uint32_t iNext = 0xE000;
			for (const char *szName : PrivateUseNames)
				m[szName] = iNext++;
			return m;
		}();
		return names;
	}

	std::string Utf8Of(uint32_t iCodePoint)
	{
		return CodePointToUtf8(static_cast<wchar_t>(iCodePoint));
	}

	void ReplaceNamedMarkers(std::string &text)
	{
		if (text.find('&') == std::string::npos)
			return;
		std::string out;
		size_t pos = 0;
		while (pos < text.size())
		{
			const size_t amp = text.find('&', pos);
			if (amp == std::string::npos)
				break;
			out.append(text, pos, amp - pos);
			const size_t end = text.find_first_of("&;", amp + 1);
			uint32_t iCodePoint = 0;
			if (end != std::string::npos && text[end] == ';' &&
				GlyphAliases::LookUp(text.substr(amp + 1, end - amp - 1), iCodePoint))
			{
				out += Utf8Of(iCodePoint);
				pos = end + 1;
			}
			else
			{
				out += '&';
				pos = amp + 1;
			}
		}
		out.append(text, pos, std::string::npos);
		text.swap(out);
	}

	// "&#65;" (decimal) and "&x41;" (hexadecimal).
	void ReplaceNumericMarkers(std::string &text)
	{
		std::string out;
		size_t pos = 0;
		while (pos < text.size())
		{
			const size_t amp = text.find('&', pos);
			if (amp == std::string::npos)
				break;
			out.append(text, pos, amp - pos);
			pos = amp + 1;
			if (amp + 1 >= text.size() || (text[amp + 1] != '#' && text[amp + 1] != 'x'))
			{
				out += '&';
				continue;
			}
			const bool bHex = text[amp + 1] == 'x';
			size_t i = amp + 2;
			uint64_t iValue = 0;
			while (i < text.size() && (bHex ? isxdigit(static_cast<unsigned char>(text[i])) : isdigit(static_cast<unsigned char>(text[i]))))
			{
				const char c = static_cast<char>(tolower(static_cast<unsigned char>(text[i])));
				iValue = std::min<uint64_t>(iValue * (bHex ? 16 : 10) + (c <= '9' ? c - '0' : c - 'a' + 10), 0x110000);
				++i;
			}
			if (i == amp + 2 || i >= text.size() || text[i] != ';')
			{
				out += '&';
				continue;
			}
			out += Utf8Of(iValue > 0xFFFF ? 0xFFFD : static_cast<uint32_t>(iValue));
			pos = i + 1;
		}
		out.append(text, pos, std::string::npos);
		text.swap(out);
	}
}

bool GlyphAliases::LookUp(const std::string &sName, uint32_t &iCodePoint)
{
	const auto &names = Names();
	auto it = names.find(LowerAscii(sName));
	if (it == names.end())
		return false;
	iCodePoint = it->second;
	return true;
}

void GlyphAliases::ReplaceMarkers(std::string &text)
{
	ReplaceNamedMarkers(text);
	ReplaceNumericMarkers(text);
}
