#include "RageUtil.h"

#include "LocalizedString.h"
#include "RageFile.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "Regex.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

// ---- Formatting ----

std::string FormatString(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	std::string result = FormatStringV(format, args);
	va_end(args);
	return result;
}

std::string FormatStringV(const char *format, va_list args)
{
	// Measure on a copy, then format into the string's own storage; the
	// terminator lands on the string's terminator position. A "%c" of 0 is
	// kept as a counted zero byte.
	va_list measure;
	va_copy(measure, args);
	const int length = vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	if (length < 0)
		return std::string();

	std::string result(static_cast<size_t>(length), '\0');
	vsnprintf(result.data(), static_cast<size_t>(length) + 1, format, args);
	return result;
}

struct tm &GetLocalTime(struct tm &out)
{
	const time_t now = time(nullptr);
	localtime_r(&now, &out);
	return out;
}

namespace
{
	// Parsers may run before the log exists or after it is gone.
	void WarnParse(const char *function, const std::string &text)
	{
		if (LOG != nullptr)
			LOG->LogWarning("%s(%s): %s", function, text.c_str(), function);
		else
			fprintf(stderr, "WARNING: %s(%s): %s\n", function, text.c_str(), function);
	}

	char LowerAscii(char c)
	{
		return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
	}

	bool EqualsNoCase(const std::string &a, const std::string &b)
	{
		return a.size() == b.size() && CompareNoCase(a, b) == 0;
	}
}

// ---- Joining and splitting ----

std::string JoinStrings(const std::string &separator, const std::vector<std::string> &list)
{
	return JoinStringRange(separator, list.begin(), list.end());
}

namespace
{
	template <class S>
	void SplitStepImpl(const S &source, const S &delimiter, int &begin, int &size, int end, bool skipEmpty)
	{
		const int delimiterLength = static_cast<int>(delimiter.size());
		const int sourceLength = static_cast<int>(source.size());
		if (size != -1)
			begin = std::min(begin + size + delimiterLength, end);
		size = 0;

		// Skip whole delimiters, so "a::::b" split at "::" gives "a" and "b",
		// and a run of delimiters at the very end leaves no empty token.
		if (skipEmpty && delimiterLength > 0)
		{
			while (begin + delimiterLength <= sourceLength && source.compare(begin, delimiterLength, delimiter) == 0)
				begin += delimiterLength;
			begin = std::min(begin, end);
		}

		typename S::size_type found =
			delimiterLength == 1 ? source.find(delimiter[0], begin) : source.find(delimiter, begin);
		int tokenEnd = end;
		if (found != S::npos && static_cast<int>(found) <= end)
			tokenEnd = static_cast<int>(found);
		size = tokenEnd - begin;
	}

	template <class S>
	void SplitStringImpl(const S &source, const S &delimiter, std::vector<S> &list, bool dropEmpty)
	{
		if (source.empty())
			return;
		if (delimiter.empty())
		{
			// Not a valid call; the whole text is its only piece.
			list.push_back(source);
			return;
		}
		size_t start = 0;
		while (start <= source.size())
		{
			size_t pieceEnd = delimiter.size() == 1 ? source.find(delimiter[0], start) : source.find(delimiter, start);
			if (pieceEnd == S::npos)
				pieceEnd = source.size();
			if (pieceEnd != start || !dropEmpty)
				list.push_back(source.substr(start, pieceEnd - start));
			start = pieceEnd + delimiter.size();
		}
	}
}

void SplitStep(const std::string &source, const std::string &delimiter, int &begin, int &size, int end, bool skipEmpty)
{
	SplitStepImpl(source, delimiter, begin, size, end, skipEmpty);
}

void SplitStep(const std::string &source, const std::string &delimiter, int &begin, int &size, bool skipEmpty)
{
	SplitStepImpl(source, delimiter, begin, size, static_cast<int>(source.size()), skipEmpty);
}

void SplitStep(const std::wstring &source, const std::wstring &delimiter, int &begin, int &size, int end, bool skipEmpty)
{
	SplitStepImpl(source, delimiter, begin, size, end, skipEmpty);
}

void SplitStep(const std::wstring &source, const std::wstring &delimiter, int &begin, int &size, bool skipEmpty)
{
	SplitStepImpl(source, delimiter, begin, size, static_cast<int>(source.size()), skipEmpty);
}

void SplitString(const std::string &source, const std::string &delimiter, std::vector<std::string> &list, bool dropEmpty)
{
	SplitStringImpl(source, delimiter, list, dropEmpty);
}

void SplitString(const std::wstring &source, const std::wstring &delimiter, std::vector<std::wstring> &list, bool dropEmpty)
{
	SplitStringImpl(source, delimiter, list, dropEmpty);
}

std::vector<std::string> SplitToList(const std::string &source, char delimiter, bool dropEmpty)
{
	std::vector<std::string> list;
	SplitString(source, std::string(1, delimiter), list, dropEmpty);
	return list;
}

// ---- Trimming ----

namespace
{
	// strchr finds the set's terminator too, so a zero byte is always trimmed.
	bool InSet(char c, const char *set)
	{
		return strchr(set, c) != nullptr;
	}
}

void StripLeading(std::string &text, const char *set)
{
	size_t n = 0;
	while (n < text.size() && InSet(text[n], set))
		++n;
	text.erase(0, n);
}

void StripTrailing(std::string &text, const char *set)
{
	size_t n = text.size();
	while (n > 0 && InSet(text[n - 1], set))
		--n;
	text.erase(n);
}

void StripBothEnds(std::string &text, const char *set)
{
	StripTrailing(text, set);
	StripLeading(text, set);
}

void StripTrailingNewlines(std::string &text)
{
	size_t n = text.size();
	while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n'))
		--n;
	text.erase(n);
}

// ---- Tests and comparison ----

bool HasPrefix(const std::string &text, const std::string &sBeginning)
{
	return text.size() >= sBeginning.size() && text.compare(0, sBeginning.size(), sBeginning) == 0;
}

bool HasSuffix(const std::string &text, const std::string &sEnding)
{
	if (sEnding.size() > text.size())
		return false;
	return text.compare(text.size() - sEnding.size(), sEnding.size(), sEnding) == 0;
}

int CompareNoCase(const std::string &a, const std::string &b)
{
	const size_t shorter = std::min(a.size(), b.size());
	for (size_t i = 0; i < shorter; ++i)
	{
		// Signed bytes: 0x80-0xFF rank below every ASCII byte.
		const int ca = static_cast<signed char>(LowerAscii(a[i]));
		const int cb = static_cast<signed char>(LowerAscii(b[i]));
		if (ca != cb)
			return ca - cb;
	}
	return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

bool LessNoCase(const std::string &a, const std::string &b)
{
	return CompareNoCase(a, b) < 0;
}

bool GreaterNoCase(const std::string &a, const std::string &b)
{
	return CompareNoCase(a, b) > 0;
}

void SortStrings(std::vector<std::string> &list, bool ascending)
{
	std::sort(list.begin(), list.end(), ascending ? LessNoCase : GreaterNoCase);
}

bool IsUnsignedDigits(const std::string &text)
{
	return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHexDigits(const std::string &text)
{
	return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
		return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
	});
}

// ---- Directory-listing filters ----

bool IsVersionControlEntry(const std::string &name)
{
	auto endsNoCase = [&name](const std::string &ending) {
		return name.size() >= ending.size() && EqualsNoCase(name.substr(name.size() - ending.size()), ending);
	};
	return endsNoCase("cvs") || HasSuffix(name, ".svn") || endsNoCase(".hg");
}

bool IsDotUnderscoreEntry(const std::string &name)
{
	return name.compare(0, 2, "._") == 0;
}

void RemoveVersionControlEntries(std::vector<std::string> &names)
{
	std::erase_if(names, IsVersionControlEntry);
}

void RemoveDotUnderscoreEntries(std::vector<std::string> &names)
{
	std::erase_if(names, IsDotUnderscoreEntry);
}

// ---- Checksums and byte text ----

namespace
{
	// Built once, under the static-initialisation guard, before any read.
	const std::array<uint32_t, 256> &Crc32Table()
	{
		static const std::array<uint32_t, 256> table = [] {
			std::array<uint32_t, 256> t {};
			for (uint32_t i = 0; i < 256; ++i)
			{
				uint32_t value = i;
				for (int bit = 0; bit < 8; ++bit)
					value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
				t[i] = value;
			}
			return t;
		}();
		return table;
	}

	int HexDigitValue(char c)
	{
		if (c >= '0' && c <= '9')
			return c - '0';
		if (c >= 'a' && c <= 'f')
			return c - 'a' + 10;
		return c - 'A' + 10;
	}
}

void Crc32Update(uint32_t &crc, const void *data, size_t length)
{
	const auto &table = Crc32Table();
	const auto *bytes = static_cast<const unsigned char *>(data);
	uint32_t reg = ~crc;
	for (size_t i = 0; i < length; ++i)
		reg = table[(reg ^ bytes[i]) & 0xFF] ^ (reg >> 8);
	crc = ~reg;
}

uint32_t StringCrc32(const std::string &text)
{
	uint32_t crc = 0;
	Crc32Update(crc, text.data(), text.size());
	return crc;
}

std::string BinaryToHex(const void *data, size_t length)
{
	static const char digits[] = "0123456789abcdef";
	const auto *bytes = static_cast<const unsigned char *>(data);
	std::string result;
	result.reserve(length * 2);
	for (size_t i = 0; i < length; ++i)
	{
		result += digits[bytes[i] >> 4];
		result += digits[bytes[i] & 0xF];
	}
	return result;
}

std::string BinaryToHex(const std::string &bytes)
{
	return BinaryToHex(bytes.data(), bytes.size());
}

bool HexTextToBytes(const std::string &text, unsigned char *output)
{
	// An odd length would leave half a byte: refuse it before writing.
	if (!IsHexDigits(text) || text.size() % 2 != 0)
		return false;
	for (size_t i = 0; i < text.size(); i += 2)
		output[i / 2] = static_cast<unsigned char>(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1]));
	return true;
}

bool HexTextToBytes(const std::string &text, std::string &output)
{
	std::string bytes(text.size() / 2, '\0');
	if (!HexTextToBytes(text, reinterpret_cast<unsigned char *>(bytes.data())))
		return false;
	output = std::move(bytes);
	return true;
}

std::string URLEncode(const std::string &text)
{
	std::string result;
	for (char c : text)
	{
		const auto byte = static_cast<unsigned char>(c);
		if (byte >= 0x21 && byte <= 0x7A)
			result += c;
		else
			result += FormatString("%%%02X", byte);
	}
	return result;
}

// ---- Escaping of tag values ----

std::string BackslashEscape(const std::string &text, const std::string &escapeSet)
{
	std::string result;
	result.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i)
	{
		if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/')
		{
			result += "\\/\\/";
			++i;
		}
		else
		{
			if (escapeSet.find(text[i]) != std::string::npos)
				result += '\\';
			result += text[i];
		}
	}
	return result;
}

void BackslashEscape(std::vector<std::string> &list, const std::string &escapeSet)
{
	for (std::string &text : list)
		text = BackslashEscape(text, escapeSet);
}

std::string BackslashUnescape(const std::string &text)
{
	// One pass: a pair of backslashes gives one, a lone backslash is dropped
	// and the character after it kept.
	std::string result;
	result.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i)
	{
		if (text[i] != '\\')
			result += text[i];
		else if (i + 1 < text.size() && text[i + 1] == '\\')
		{
			result += '\\';
			++i;
		}
	}
	return result;
}

std::string DwiEscape(const std::string &text)
{
	std::string result = text;
	for (char &c : result)
	{
		switch (c)
		{
		case ':':
		case ';':
		case '\\': c = '|'; break;
		case '[': c = '('; break;
		case ']': c = ')'; break;
		default: break;
		}
	}
	return result;
}

// ---- Command line ----

namespace
{
	// Written once by the main thread before any other thread exists.
	int g_argc = 0;
	char **g_argv = nullptr;
}

void SetCommandLineArguments(int argc, char **argv)
{
	g_argc = argc;
	g_argv = argv;
}

void GetCommandLineArguments(int &argc, char **&argv)
{
	argc = g_argc;
	argv = g_argv;
}

bool FindCommandLineOption(const std::string &name, int index, std::string *value)
{
	const std::string key = "--" + name;
	for (int i = 1; i < g_argc; ++i)
	{
		const std::string argument = g_argv[i];
		const size_t equals = argument.find('=');
		if (!EqualsNoCase(argument.substr(0, equals), key))
			continue;
		if (index > 0)
		{
			--index;
			continue;
		}
		if (value != nullptr)
			*value = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
		return true;
	}
	return false;
}

// ---- Working directory ----

std::string GetWorkingDirectory()
{
	char buffer[4096];
	if (getcwd(buffer, sizeof(buffer)) == nullptr)
		return std::string();
	return buffer;
}

bool GetFileContents(const std::string &path, std::string &text, bool firstLineOnly)
{
	if (!IsAFile(path))
		return false;

	auto warn = [&path](const RageFile &file) {
		if (LOG != nullptr)
			LOG->LogWarning("GetFileContents(%s): %s", path.c_str(), file.GetError().c_str());
		else
			fprintf(stderr, "WARNING: GetFileContents(%s): %s\n", path.c_str(), file.GetError().c_str());
	};

	RageFile file;
	if (!file.Open(path, ModeRead))
	{
		warn(file);
		return false;
	}

	std::string contents;
	const int result = firstLineOnly ? file.GetLine(contents) : file.Read(contents, file.GetFileSize());
	if (result == -1)
	{
		warn(file);
		return false;
	}
	if (firstLineOnly)
		StripTrailingNewlines(contents);
	text = std::move(contents);
	return true;
}

// ---- Number and time text ----

namespace
{
	struct ClockFields
	{
		int minutes, seconds, fraction;
	};

	// `scale` 100 gives hundredths, 1000 thousandths, capped at scale - 1.
	ClockFields SplitSeconds(float seconds, int scale)
	{
		ClockFields f;
		f.minutes = static_cast<int>(seconds / 60.0f);
		f.seconds = static_cast<int>(std::fmod(static_cast<double>(seconds), 60.0));
		const float rest = seconds - static_cast<float>(f.minutes * 60) - static_cast<float>(f.seconds);
		f.fraction = std::min(static_cast<int>(rest * static_cast<float>(scale)), scale - 1);
		return f;
	}

	LocalizedString NUM_PREFIX("RageUtil", "NumPrefix");
	LocalizedString NUM_ST("RageUtil", "NumSt");
	LocalizedString NUM_ND("RageUtil", "NumNd");
	LocalizedString NUM_RD("RageUtil", "NumRd");
	LocalizedString NUM_TH("RageUtil", "NumTh");
}

std::string SecondsToHHMMSS(float seconds)
{
	const ClockFields f = SplitSeconds(seconds, 100);
	return FormatString("%02d:%02d:%02d", f.minutes / 60, f.minutes % 60, f.seconds);
}

std::string SecondsToMMSSMsMs(float seconds)
{
	const ClockFields f = SplitSeconds(seconds, 100);
	return FormatString("%02d:%02d.%02d", f.minutes, f.seconds, f.fraction);
}

std::string SecondsToMSSMsMs(float seconds)
{
	const ClockFields f = SplitSeconds(seconds, 100);
	return FormatString("%01d:%02d.%02d", f.minutes, f.seconds, f.fraction);
}

std::string SecondsToMMSSMsMsMs(float seconds)
{
	const ClockFields f = SplitSeconds(seconds, 1000);
	return FormatString("%02d:%02d.%03d", f.minutes, f.seconds, f.fraction);
}

std::string SecondsToMSS(float seconds)
{
	const ClockFields f = SplitSeconds(seconds, 100);
	return FormatString("%01d:%02d", f.minutes, f.seconds);
}

std::string SecondsToMMSS(float seconds)
{
	const ClockFields f = SplitSeconds(seconds, 100);
	return FormatString("%02d:%02d", f.minutes, f.seconds);
}

std::string MicrosecondsToMMSSMsMs(uint64_t microseconds)
{
	const uint64_t seconds = microseconds / 1000000;
	return FormatString("%02lu:%02lu.%02lu", static_cast<unsigned long>(seconds / 60),
		static_cast<unsigned long>(seconds % 60), static_cast<unsigned long>((microseconds % 1000000) / 10000));
}

std::string MicrosecondsToMMSSMsMsMs(uint64_t microseconds)
{
	const uint64_t seconds = microseconds / 1000000;
	return FormatString("%02lu:%02lu.%03lu", static_cast<unsigned long>(seconds / 60),
		static_cast<unsigned long>(seconds % 60), static_cast<unsigned long>((microseconds % 1000000) / 1000));
}

std::string PrettyPercent(float part, float whole)
{
	const float percent = part / whole * 100.0f;
	return FormatString("%0.2f%%", percent);
}

std::string FormatNumberAndSuffix(int n)
{
	const LocalizedString *suffix = &NUM_TH;
	switch (n % 10)
	{
	case 1: suffix = &NUM_ST; break;
	case 2: suffix = &NUM_ND; break;
	case 3: suffix = &NUM_RD; break;
	default: break;
	}
	if (n % 100 >= 10 && n % 100 <= 19)
		suffix = &NUM_TH;
	return NUM_PREFIX.GetValue() + FormatString("%i", n) + suffix->GetValue();
}

std::string Commify(const std::string &number, const std::string &separator, const std::string &decimalPoint)
{
	size_t integerEnd = number.find(decimalPoint);
	if (integerEnd == std::string::npos)
		integerEnd = number.size();
	const size_t minus = number.find('-');
	const size_t start = minus == std::string::npos ? 0 : minus + 1;
	if (start >= integerEnd)
		return number;

	const size_t digits = integerEnd - start;
	const size_t remainder = digits % 3;
	const size_t separators = digits / 3 - (remainder == 0 ? 1 : 0);
	if (separators == 0)
		return number;

	std::string result;
	result.reserve(number.size() + separators * separator.size());
	size_t nextSeparator = start + (remainder == 0 ? 3 : remainder);
	for (size_t i = 0; i < number.size(); ++i)
	{
		if (i == nextSeparator && i < integerEnd)
		{
			result += separator;
			nextSeparator += 3;
		}
		result += number[i];
	}
	return result;
}

std::string Commify(int number)
{
	return Commify(FormatString("%d", number), ",", ".");
}

std::string IntToString(int value)
{
	return FormatString("%i", value);
}

std::string UnsignedToString(unsigned value)
{
	return FormatString("%u", value);
}

std::string FloatToString(float value)
{
	return FormatString("%f", value);
}

std::string BoolToString(bool value)
{
	return FormatString("%i", static_cast<int>(value));
}

namespace
{
	// strtol and friends with the shared rules: no characters read or an
	// overflow give the default and one warning; a clean read keeps the
	// caller's errno.
	template <class T, class Convert>
	T ParseWith(const char *function, Convert convert, T lowest, T highest, const std::string &text, size_t *used,
		int base, T defaultValue)
	{
		const int savedErrno = errno;
		errno = 0;
		const char *begin = text.c_str();
		char *end = nullptr;
		const auto value = convert(begin, &end, base);
		if (end == begin || errno == ERANGE || value < lowest || value > highest)
		{
			WarnParse(function, text);
			return defaultValue;
		}
		if (used != nullptr)
			*used = static_cast<size_t>(end - begin);
		if (errno == 0)
			errno = savedErrno;
		return static_cast<T>(value);
	}
}

int ParseInt(const std::string &text, size_t *used, int base, int defaultValue)
{
	return ParseWith<int>("stoi", strtol, INT_MIN, INT_MAX, text, used, base, defaultValue);
}

long ParseLong(const std::string &text, size_t *used, int base, long defaultValue)
{
	return ParseWith<long>("stol", strtol, LONG_MIN, LONG_MAX, text, used, base, defaultValue);
}

long long ParseLongLong(const std::string &text, size_t *used, int base, long long defaultValue)
{
	return ParseWith<long long>("stoll", strtoll, LLONG_MIN, LLONG_MAX, text, used, base, defaultValue);
}

bool StringToBool(const std::string &text)
{
	if (EqualsNoCase(text, "true"))
		return true;
	if (EqualsNoCase(text, "false"))
		return false;
	return ParseInt(text, nullptr, 10, 0) != 0;
}

bool IntFromString(const std::string &text, int &out)
{
	if (sscanf(text.c_str(), "%d", &out) == 1)
		return true;
	out = 0;
	return false;
}

bool UnsignedFromString(const std::string &text, unsigned &out)
{
	if (sscanf(text.c_str(), "%u", &out) == 1)
		return true;
	out = 0;
	return false;
}

bool BoolFromString(const std::string &text, bool &out)
{
	if (text.empty())
		return false;
	out = StringToBool(text);
	return true;
}

float ParseFloat(const char *text, const char **end)
{
	char *stop = nullptr;
	const float value = strtof(text, &stop);
	if (end != nullptr)
		*end = stop;
	return std::isfinite(value) ? value : 0.0f;
}

float ParseFloat(const std::string &text)
{
	return ParseFloat(text.c_str(), nullptr);
}

bool TryParseFloat(const std::string &text, float &out)
{
	char *end = nullptr;
	out = strtof(text.c_str(), &end);
	return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

bool TryParseFloatPrefix(const std::string &text, float &out)
{
	char *end = nullptr;
	const float value = strtof(text.c_str(), &end);
	if (end == text.c_str() || !std::isfinite(value))
	{
		out = 0.0f;
		return false;
	}
	out = value;
	return true;
}

// ---- Paths ----

std::string Basename(const std::string &path)
{
	const size_t last = path.find_last_not_of("/\\");
	if (last == std::string::npos)
		return std::string();
	const size_t separator = path.find_last_of("/\\", last);
	if (separator == std::string::npos)
		return path.substr(0, last + 1);
	return path.substr(separator + 1, last - separator);
}

std::string ParentDirectory(const std::string &path)
{
	if (path == "/")
		return "/";
	const size_t last = path.find_last_not_of('/');
	if (last == std::string::npos)
		return "./";
	const size_t slash = path.rfind('/', last);
	if (slash == std::string::npos)
		return "./";
	return path.substr(0, slash + 1);
}

std::string FileExtension(const std::string &path)
{
	const size_t dot = path.rfind('.');
	if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
		return std::string();
	return path.substr(dot + 1);
}

namespace
{
	// "(?s)": the dot also matches line breaks, so a path that holds one
	// still splits at its last separator and its last dot.
	struct PathPatterns
	{
		Regex folder {"(?s)^(.*[\\\\/])?(.*)$"};
		Regex extension {"(?s)^(.*)(\\.[^\\.]+)$"};
	};

	const PathPatterns &GetPathPatterns()
	{
		static const PathPatterns patterns;
		return patterns;
	}
}

void SplitPathParts(const std::string &path, std::string &folder, std::string &name, std::string &extension)
{
	folder.clear();
	name.clear();
	extension.clear();

	const PathPatterns &patterns = GetPathPatterns();
	std::vector<std::string> groups;
	std::string base = path;
	if (patterns.folder.MatchGroups(path, groups))
	{
		folder = groups[0];
		base = groups[1];
	}
	if (patterns.extension.MatchGroups(base, groups))
	{
		name = groups[0];
		extension = groups[1];
	}
	else
		name = base;
}

std::string PathStem(const std::string &path)
{
	std::string folder, name, extension;
	SplitPathParts(path, folder, name, extension);
	return name;
}

std::string ReplaceExtension(const std::string &path, const std::string &extension)
{
	std::string folder, name, oldExtension;
	SplitPathParts(path, folder, name, oldExtension);
	std::string result = folder + name;
	if (!extension.empty())
		result += "." + extension;
	return result;
}

void NormalizePath(std::string &path, bool dropLeadingDot)
{
	std::string out;
	size_t pos = 0;
	while (pos < path.size())
	{
		const size_t slash = path.find('/', pos);
		const size_t segmentEnd = slash == std::string::npos ? path.size() : slash + 1;
		const std::string_view segment(path.data() + pos, segmentEnd - pos);
		pos = segmentEnd;

		if (segment == "/")
		{
			// Empty component: keep only a leading one.
			if (out.empty())
				out += segment;
		}
		else if (segment == "./")
		{
			if (out.empty() && !dropLeadingDot)
				out += segment;
		}
		else if (segment == "../")
		{
			if (out.empty() || out == "/")
			{
				out += segment;
				continue;
			}
			// `out` ends with "/" here; look at its last component.
			const size_t previous = out.rfind('/', out.size() - 2);
			const size_t componentStart = previous == std::string::npos ? 0 : previous + 1;
			if (out.compare(componentStart, std::string::npos, "../") == 0)
				out += segment;
			else
				out.erase(componentStart);
		}
		else
			out += segment;
	}
	path = std::move(out);
}

void BackslashesToSlashes(std::string &path)
{
	std::replace(path.begin(), path.end(), '\\', '/');
}

std::string MemoryFilePath(const std::string &path)
{
	std::vector<std::string> parts;
	SplitString(path, "/", parts, false);
	if (parts.size() >= 2)
		return MEM_PREFIX + parts[parts.size() - 2] + "/" + parts.back();
	return MEM_PREFIX + path;
}

bool FindFileNameMatching(const std::vector<std::string> &paths, std::string &found,
	const std::vector<std::string> &prefixes, const std::vector<std::string> &fragments,
	const std::vector<std::string> &suffixes)
{
	for (const std::string &path : paths)
	{
		std::string stem = PathStem(path);
		std::transform(stem.begin(), stem.end(), stem.begin(), LowerAscii);

		const bool matches =
			std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string &p) { return HasPrefix(stem, p); }) ||
			std::any_of(suffixes.begin(), suffixes.end(), [&](const std::string &s) { return HasSuffix(stem, s); }) ||
			std::any_of(fragments.begin(), fragments.end(),
				[&](const std::string &f) { return stem.find(f) != std::string::npos; });
		if (matches)
		{
			found = path;
			return true;
		}
	}
	return false;
}
