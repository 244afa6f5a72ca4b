#include "RageUnicode.h"

#include "RageLog.h"
#include "RageUtil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace
{
	constexpr std::array<unsigned char, 256> MakeCaseTable(bool toUpper)
	{
		std::array<unsigned char, 256> table{};
		for (int i = 0; i < 256; ++i)
			table[i] = static_cast<unsigned char>(i);
		const int from = toUpper ? 'a' : 'A', to = toUpper ? 'A' : 'a';
		for (int i = 0; i < 26; ++i)
			table[from + i] = static_cast<unsigned char>(to + i);
		// Latin-1 letters: 0xC0-0xD6 and 0xD8-0xDE pair with 0xE0-0xF6 and 0xF8-0xFE.
		for (int i = 0xC0; i <= 0xDE; ++i)
		{
			if (i == 0xD7)
				continue;
			if (toUpper)
				table[i + 0x20] = static_cast<unsigned char>(i);
			else
				table[i] = static_cast<unsigned char>(i + 0x20);
		}
		return table;
	}
	constexpr std::array<unsigned char, 256> g_Upper = MakeCaseTable(true);
	constexpr std::array<unsigned char, 256> g_Lower = MakeCaseTable(false);

	// Payload mask of a lead byte for sequence lengths 2 to 6.
	constexpr unsigned char LeadMask[7] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};

	bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

	// Overlong forms and U+FFFE/U+FFFF, judged on the lead byte and the one after it.
	bool IsForbiddenForm(unsigned char lead, unsigned char second, wchar_t codePoint)
	{
		if (lead == 0xC0 || lead == 0xC1)
			return true;
		if (lead == 0xE0 && second >= 0x80 && second <= 0x9F)
			return true;
		if (lead == 0xF0 && second >= 0x80 && second <= 0x8F)
			return true;
		if (lead == 0xF8 && second >= 0x80 && second <= 0x87)
			return true;
		if (lead == 0xFC && second >= 0x80 && second <= 0x83)
			return true;
		return codePoint == 0xFFFE || codePoint == 0xFFFF;
	}
}

const unsigned char UpperCaseTable[256] = {
#define ROW(i) g_Upper[i], g_Upper[i + 1], g_Upper[i + 2], g_Upper[i + 3], g_Upper[i + 4], g_Upper[i + 5], g_Upper[i + 6], g_Upper[i + 7]
	ROW(0), ROW(8), ROW(16), ROW(24), ROW(32), ROW(40), ROW(48), ROW(56),
	ROW(64), ROW(72), ROW(80), ROW(88), ROW(96), ROW(104), ROW(112), ROW(120),
	ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
	ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};
const unsigned char LowerCaseTable[256] = {
#define ROW(i) g_Lower[i], g_Lower[i + 1], g_Lower[i + 2], g_Lower[i + 3], g_Lower[i + 4], g_Lower[i + 5], g_Lower[i + 6], g_Lower[i + 7]
	ROW(0), ROW(8), ROW(16), ROW(24), ROW(32), ROW(40), ROW(48), ROW(56),
	ROW(64), ROW(72), ROW(80), ROW(88), ROW(96), ROW(104), ROW(112), ROW(120),
	ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
	ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

int Utf8SequenceLength(unsigned char lead)
{
	if (lead < 0xC0 || lead >= 0xFE)
		return 1;
	if (lead < 0xE0)
		return 2;
	if (lead < 0xF0)
		return 3;
	if (lead < 0xF8)
		return 4;
	if (lead < 0xFC)
		return 5;
	return 6;
}

bool Utf8DecodeLax(const char *bytes, size_t length, size_t &pos, wchar_t &codePoint)
{
	if (pos >= length)
		return false;
	const auto *b = reinterpret_cast<const unsigned char *>(bytes);
	const int n = Utf8SequenceLength(b[pos]);
	if (length - pos < static_cast<size_t>(n))
	{
		pos += n;
		codePoint = '?';
		return false;
	}
	if (n == 1)
	{
		codePoint = b[pos] & 0x7F;
		pos += 1;
		return true;
	}
	uint32_t value = b[pos] & LeadMask[n];
	for (int i = 1; i < n; ++i)
		value = (value << 6) | (b[pos + i] & 0x3F);
	codePoint = static_cast<wchar_t>(value);
	pos += n;
	return true;
}

bool Utf8DecodeStrict(const std::string &text, size_t &pos, wchar_t &codePoint)
{
	if (pos >= text.size())
		return false;
	const auto lead = static_cast<unsigned char>(text[pos]);
	if (lead < 0x80)
	{
		codePoint = lead;
		++pos;
		return true;
	}
	const int n = Utf8SequenceLength(lead);
	if (n == 1)
	{
		++pos;
		return false;
	}
	uint32_t value = lead & LeadMask[n];
	for (int i = 1; i < n; ++i)
	{
		const size_t at = pos + i;
		if (at >= text.size() || !IsContinuation(static_cast<unsigned char>(text[at])))
		{
			pos = at;
			return false;
		}
		value = (value << 6) | (static_cast<unsigned char>(text[at]) & 0x3F);
	}
	const auto second = static_cast<unsigned char>(text[pos + 1]);
	pos += n;
	codePoint = static_cast<wchar_t>(value);
	return !IsForbiddenForm(lead, second, codePoint);
}

wchar_t Utf8FirstCodePoint(const std::string &text)
{
	size_t pos = 0;
	wchar_t c = 0;
	return Utf8DecodeStrict(text, pos, c) ? c : INVALID_CHAR;
}

bool IsValidUtf8(const std::string &text)
{
	size_t pos = 0;
	wchar_t c;
	while (pos < text.size())
	{
		if (!Utf8DecodeStrict(text, pos, c))
			return false;
	}
	return true;
}

void ReplaceInvalidUtf8(std::string &text)
{
	std::string result;
	result.reserve(text.size());
	size_t pos = 0;
	while (pos < text.size())
	{
		wchar_t c;
		if (!Utf8DecodeStrict(text, pos, c))
			c = INVALID_CHAR;
		AppendUtf8(c, result);
	}
	text = std::move(result);
}

void AppendUtf8(wchar_t c, std::string &text)
{
	if (c <= 0x7F)
	{
		text += static_cast<char>(c);
		return;
	}
	const auto u = static_cast<uint32_t>(c);
	int n;
	if (u <= 0x7FF)
		n = 2;
	else if (u <= 0xFFFF)
		n = 3;
	else if (u <= 0x1FFFFF)
		n = 4;
	else if (u < 0x4000000)
		n = 5;
	else
		n = 6;
	static constexpr unsigned char LeadBits[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
	text += static_cast<char>(LeadBits[n] | (u >> (6 * (n - 1))));
	for (int k = n - 2; k >= 0; --k)
		text += static_cast<char>(0x80 | ((u >> (6 * k)) & 0x3F));
}

std::string CodePointToUtf8(wchar_t codePoint)
{
	std::string text;
	AppendUtf8(codePoint, text);
	return text;
}

std::wstring Utf8ToWide(const std::string &text)
{
	std::wstring result;
	result.reserve(text.size());
	size_t pos = 0;
	while (pos < text.size())
	{
		const auto b = static_cast<unsigned char>(text[pos]);
		if (b < 0x80)
		{
			result += static_cast<wchar_t>(b);
			++pos;
			continue;
		}
		wchar_t c;
		if (!Utf8DecodeLax(text.data(), text.size(), pos, c))
			c = INVALID_CHAR;
		result += c;
	}
	return result;
}

std::string WideToUtf8(const std::wstring &text)
{
	std::string result;
	result.reserve(text.size());
	for (wchar_t c : text)
		AppendUtf8(c, result);
	return result;
}

void StripUtf8Bom(std::string &text)
{
	if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
		text.erase(0, 3);
}

int UnicodeDoUpper(char *bytes, size_t length, const unsigned char table[256])
{
	size_t pos = 0;
	wchar_t c;
	if (!Utf8DecodeLax(bytes, length, pos, c))
		return 1;
	const int decoded = static_cast<int>(pos);
	if (c < 0 || c > 255 || table[c] == c)
		return decoded;
	const std::string replacement = CodePointToUtf8(table[c]);
	if (replacement.size() == pos)
		std::copy(replacement.begin(), replacement.end(), bytes);
	else
		LogAtLocation(__FILE__, __LINE__,
		              FormatString("UnicodeDoUpper: invalid character at \"%s\"", std::string(bytes, length).c_str()), true);
	return decoded;
}

static void ApplyCaseInPlace(char *bytes, size_t length, const unsigned char table[256])
{
	size_t pos = 0;
	while (pos < length)
	{
		const auto b = static_cast<unsigned char>(bytes[pos]);
		if (b < 0x80)
		{
			bytes[pos] = static_cast<char>(table[b]);
			++pos;
			continue;
		}
		pos += UnicodeDoUpper(bytes + pos, length - pos, table);
	}
}

void UpperCaseUtf8InPlace(char *bytes, size_t length) { ApplyCaseInPlace(bytes, length, UpperCaseTable); }
void LowerCaseUtf8InPlace(char *bytes, size_t length) { ApplyCaseInPlace(bytes, length, LowerCaseTable); }

void ApplyCaseTableWide(wchar_t *codePoints, size_t count, const unsigned char table[256])
{
	for (size_t i = 0; i < count; ++i)
	{
		if (codePoints[i] >= 0 && codePoints[i] <= 255)
			codePoints[i] = table[codePoints[i]];
	}
}

void UpperCaseWide(wchar_t *codePoints, size_t count) { ApplyCaseTableWide(codePoints, count, UpperCaseTable); }
void LowerCaseWide(wchar_t *codePoints, size_t count) { ApplyCaseTableWide(codePoints, count, LowerCaseTable); }

std::string CapitalizeFirstLetter(const std::string &text)
{
	std::string result = text;
	if (!result.empty())
		UnicodeDoUpper(result.data(), result.size(), UpperCaseTable);
	return result;
}

void SanitizeFileName(std::string &text)
{
	std::wstring wide = Utf8ToWide(text);
	for (wchar_t &c : wide)
	{
		if (c < 32 || c > 125)
			c = L'_';
		else if (c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'<' || c == L'>' || c == L'|')
			c = L'_';
		else if (c == L'"')
			c = L'\'';
	}
	text = WideToUtf8(wide);
}

void DecodeNamedEntities(std::string &text, const std::map<std::string, std::string> &entities)
{
	if (text.find('&') == std::string::npos)
		return;
	std::string result;
	result.reserve(text.size());
	size_t pos = 0;
	while (pos < text.size())
	{
		const size_t amp = text.find('&', pos);
		if (amp == std::string::npos)
			break;
		result.append(text, pos, amp - pos);
		const size_t end = text.find_first_of("&;", amp + 1);
		if (end == std::string::npos || text[end] == '&')
		{
			result += '&';
			pos = amp + 1;
			continue;
		}
		std::string name = text.substr(amp + 1, end - amp - 1);
		for (char &ch : name)
		{
			if (ch >= 'A' && ch <= 'Z')
				ch = static_cast<char>(ch + 32);
		}
		const auto it = entities.find(name);
		if (it != entities.end())
			result += it->second;
		else
			result.append(text, amp, end - amp + 1);
		pos = end + 1;
	}
	if (pos < text.size())
		result.append(text, pos, std::string::npos);
	text = std::move(result);
}

void EncodeNamedEntities(std::string &text, const std::map<char, std::string> &entities)
{
	std::string result;
	result.reserve(text.size());
	bool replaced = false;
	for (char ch : text)
	{
		const auto it = entities.find(ch);
		if (it == entities.end())
		{
			result += ch;
			continue;
		}
		result += '&';
		result += it->second;
		result += ';';
		replaced = true;
	}
	if (replaced)
		text = std::move(result);
}

void DecodeNumericEntities(std::string &text)
{
	size_t cursor = 0;
	while (cursor < text.size())
	{
		size_t amp = text.find("&#", cursor);
		bool hex = false;
		if (amp == std::string::npos)
		{
			amp = text.find("&x", cursor);
			hex = true;
		}
		if (amp == std::string::npos)
			break;
		size_t digitsEnd = amp + 2;
		while (digitsEnd < text.size() && (hex ? isxdigit(static_cast<unsigned char>(text[digitsEnd]))
		                                       : isdigit(static_cast<unsigned char>(text[digitsEnd]))))
			++digitsEnd;
		if (digitsEnd > amp + 2 && digitsEnd < text.size() && text[digitsEnd] == ';')
		{
			unsigned codePoint = 0;
			sscanf(text.c_str() + amp, hex ? "&x%x;" : "&#%u;", &codePoint);
			if (codePoint > 0xFFFF)
				codePoint = INVALID_CHAR;
			text.replace(amp, digitsEnd + 1 - amp, CodePointToUtf8(static_cast<wchar_t>(codePoint)));
		}
		cursor = amp + 1;
	}
}

std::string DescribeCodePoint(wchar_t codePoint)
{
	std::string text = FormatString("U+%4.4x", static_cast<unsigned>(codePoint));
	if (codePoint >= 0 && codePoint < 128)
		text += FormatString(" ('%c')", static_cast<int>(codePoint));
	return text;
}
