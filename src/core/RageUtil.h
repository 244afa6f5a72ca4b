#pragma once
// Text, number and path helpers shared by every subsystem. Texts are byte
// strings (UTF-8 or raw bytes); positions and lengths count bytes.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// ---- Formatting ----

// printf-style formatting into a new string of any length.
std::string FormatString(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The same with an argument list already started; the list is consumed.
std::string FormatStringV(const char *format, va_list args);

// Fills and returns `out` with the current local calendar time, whole seconds.
struct tm &GetLocalTime(struct tm &out);

// ---- Joining and splitting ----

// The strings with the separator between each two; "" for an empty list.
std::string JoinStrings(const std::string &separator, const std::vector<std::string> &list);

template <class Iterator>
std::string JoinStringRange(const std::string &separator, Iterator first, Iterator last)
{
	size_t total = 0;
	for (Iterator it = first; it != last; ++it)
		total += it->size() + separator.size();
	std::string result;
	result.reserve(total);
	for (Iterator it = first; it != last; ++it)
	{
		if (it != first)
			result += separator;
		result += *it;
	}
	return result;
}

// Moves a caller-held cursor to the next token of `source` without allocating.
// `size` is -1 before the first call; the caller stops when `begin` reaches
// `end` (the source's length in the form without `end`).
void SplitStep(const std::string &source, const std::string &delimiter, int &begin, int &size, int end, bool skipEmpty);
void SplitStep(const std::string &source, const std::string &delimiter, int &begin, int &size, bool skipEmpty);
void SplitStep(const std::wstring &source, const std::wstring &delimiter, int &begin, int &size, int end, bool skipEmpty);
void SplitStep(const std::wstring &source, const std::wstring &delimiter, int &begin, int &size, bool skipEmpty);

// Appends the pieces of `source` between delimiters to `list` (not cleared).
// The delimiter must not be empty.
void SplitString(const std::string &source, const std::string &delimiter, std::vector<std::string> &list, bool dropEmpty);
void SplitString(const std::wstring &source, const std::wstring &delimiter, std::vector<std::wstring> &list, bool dropEmpty);
// A new list of the pieces between single-character delimiters.
std::vector<std::string> SplitToList(const std::string &source, char delimiter, bool dropEmpty);

// ---- Trimming (in place; `set` is a zero-terminated list of characters) ----

void StripLeading(std::string &text, const char *set);
void StripTrailing(std::string &text, const char *set);
void StripBothEnds(std::string &text, const char *set);
// Removes every carriage return and line feed at the end.
void StripTrailingNewlines(std::string &text);

// ---- Tests and comparison ----

// Byte-exact tests. Every text begins and ends with the empty text, so an
// empty affix answers true (callers that take the affix from data may pass one).
bool HasPrefix(const std::string &text, const std::string &sBeginning);
bool HasSuffix(const std::string &text, const std::string &sEnding);

// Compares folding only ASCII letters; bytes 0x80-0xFF rank below ASCII.
int CompareNoCase(const std::string &a, const std::string &b);
bool LessNoCase(const std::string &a, const std::string &b);
bool GreaterNoCase(const std::string &a, const std::string &b);
void SortStrings(std::vector<std::string> &list, bool ascending);

bool IsUnsignedDigits(const std::string &text);
bool IsHexDigits(const std::string &text);

// ---- Directory-listing filters ----

bool IsVersionControlEntry(const std::string &name);
bool IsDotUnderscoreEntry(const std::string &name);
void RemoveVersionControlEntries(std::vector<std::string> &names);
void RemoveDotUnderscoreEntries(std::vector<std::string> &names);

// ---- Checksums and byte text ----

// Continues a CRC-32 (zlib's checksum) started at 0 over more bytes.
void Crc32Update(uint32_t &crc, const void *data, size_t length);
uint32_t StringCrc32(const std::string &text);

// Two lower-case hexadecimal digits per byte.
std::string BinaryToHex(const void *data, size_t length);
std::string BinaryToHex(const std::string &bytes);
// Reads pairs of hexadecimal digits into bytes. False for an empty text, a
// non-hex character or an odd length; an odd length writes nothing.
// The pointer form needs room for text.size() / 2 bytes.
bool HexTextToBytes(const std::string &text, unsigned char *output);
bool HexTextToBytes(const std::string &text, std::string &output);

// Bytes '!' to 'z' stay; every other byte becomes "%XX".
std::string URLEncode(const std::string &text);

// ---- Escaping of tag values ----

// A backslash before every character of `escapeSet`; "//" becomes "\/\/".
std::string BackslashEscape(const std::string &text, const std::string &escapeSet);
void BackslashEscape(std::vector<std::string> &list, const std::string &escapeSet);
// Two backslashes give one; a single backslash is dropped.
std::string BackslashUnescape(const std::string &text);
// ':' ';' '\' become '|', '[' '(' and ']' ')'.
std::string DwiEscape(const std::string &text);

// ---- Command line ----

void SetCommandLineArguments(int argc, char **argv);
void GetCommandLineArguments(int &argc, char **&argv);
// Finds the index-th argument "--name" or "--name=value" (name without case);
// writes the value (maybe empty) when `value` is given.
bool FindCommandLineOption(const std::string &name, int index = 0, std::string *value = nullptr);

// ---- Working directory and files ----

// The process's working directory; empty when the system cannot report it.
std::string GetWorkingDirectory();
// Reads a whole file of the virtual file system, or only its first line
// without its line end. A missing file gives false silently, a failed open
// or read false and a warning; `text` changes only on success.
bool GetFileContents(const std::string &path, std::string &text, bool firstLineOnly = false);

// ---- Number and time text ----

std::string SecondsToHHMMSS(float seconds);
std::string SecondsToMMSSMsMs(float seconds);
std::string SecondsToMSSMsMs(float seconds);
std::string SecondsToMMSSMsMsMs(float seconds);
std::string SecondsToMSS(float seconds);
std::string SecondsToMMSS(float seconds);
std::string MicrosecondsToMMSSMsMs(uint64_t microseconds);
std::string MicrosecondsToMMSSMsMsMs(uint64_t microseconds);

// "%0.2f%%" of part / whole.
std::string PrettyPercent(float part, float whole);
// The ordinal in the current language, such as "1st".
std::string FormatNumberAndSuffix(int n);
// Separators between groups of three digits of the integer part.
std::string Commify(const std::string &number, const std::string &separator, const std::string &decimalPoint);
std::string Commify(int number);

std::string IntToString(int value);
std::string UnsignedToString(unsigned value);
std::string FloatToString(float value);
std::string BoolToString(bool value);

// Integer parsers: a text that is no number, or out of range, gives the
// default and one warning line. `used` (may be null) gets the characters read.
int ParseInt(const std::string &text, size_t *used = nullptr, int base = 10, int defaultValue = 0);
long ParseLong(const std::string &text, size_t *used = nullptr, int base = 10, long defaultValue = 0);
long long ParseLongLong(const std::string &text, size_t *used = nullptr, int base = 10, long long defaultValue = 0);

// "true"/"false" in any case, else a non-zero integer.
bool StringToBool(const std::string &text);
bool IntFromString(const std::string &text, int &out);
bool UnsignedFromString(const std::string &text, unsigned &out);
bool BoolFromString(const std::string &text, bool &out);

// 0 when nothing could be read or the value is not finite.
float ParseFloat(const std::string &text);
float ParseFloat(const char *text, const char **end);
// The whole text must be a finite number; `out` is always stored.
bool TryParseFloat(const std::string &text, float &out);
// A finite number at the start of the text; `out` is 0 on failure.
bool TryParseFloatPrefix(const std::string &text, float &out);

// ---- Paths ----

// Prefix of the paths of files held in memory.
inline constexpr char MEM_PREFIX[] = "/@mem/";

std::string Basename(const std::string &path);
std::string ParentDirectory(const std::string &path);
std::string FileExtension(const std::string &path);
// Folder (with its separator), name, and extension (with its dot).
void SplitPathParts(const std::string &path, std::string &folder, std::string &name, std::string &extension);
std::string PathStem(const std::string &path);
// `extension` without a dot; empty drops the extension.
std::string ReplaceExtension(const std::string &path, const std::string &extension);
void NormalizePath(std::string &path, bool dropLeadingDot);
void BackslashesToSlashes(std::string &path);
// The in-memory name of a file: its folder's name and its own.
std::string MemoryFilePath(const std::string &path);
// The first path whose lower-cased stem starts with a prefix, else ends with a
// suffix, else holds a fragment. Give the affixes in lower case.
bool FindFileNameMatching(const std::vector<std::string> &paths, std::string &found,
	const std::vector<std::string> &prefixes, const std::vector<std::string> &fragments,
	const std::vector<std::string> &suffixes);
