#pragma once
// UTF-8 decoding and encoding, validation, case tables for ASCII and Latin-1,
// file-name cleaning and character entities. Wide strings hold one code point
// per element (wchar_t is a signed 32-bit integer here).

#include <cstddef>
#include <map>
#include <string>

// The replacement character for sequences that do not decode.
inline constexpr wchar_t INVALID_CHAR = 0xFFFD;

// Indexed by a code point 0..255: the code point of the other case, or the
// index itself when it has none.
extern const unsigned char UpperCaseTable[256];
extern const unsigned char LowerCaseTable[256];

// Decodes one sequence at `pos` (advanced in place) without checking the
// continuation bytes. A sequence cut off by the end advances `pos` past the
// end, sets '?' and returns false.
bool Utf8DecodeLax(const char *bytes, size_t length, size_t &pos, wchar_t &codePoint);
// Decodes one sequence at `pos` with full checks (continuation bytes,
// overlong forms, U+FFFE and U+FFFF). On a bad continuation byte `pos` is
// left at that byte so it is examined again as a lead byte.
bool Utf8DecodeStrict(const std::string &text, size_t &pos, wchar_t &codePoint);
// Length in bytes (1 to 6) of the sequence a lead byte starts.
int Utf8SequenceLength(unsigned char leadByte);
// The first character's code point, or INVALID_CHAR.
wchar_t Utf8FirstCodePoint(const std::string &text);
bool IsValidUtf8(const std::string &text);
// Replaces every sequence the strict decoder refuses by U+FFFD.
void ReplaceInvalidUtf8(std::string &text);

void AppendUtf8(wchar_t codePoint, std::string &text);
std::string CodePointToUtf8(wchar_t codePoint);
std::wstring Utf8ToWide(const std::string &text);
std::string WideToUtf8(const std::wstring &text);
void StripUtf8Bom(std::string &text);

// Changes the case of the first character of a UTF-8 buffer through `table`;
// returns its number of bytes.
int UnicodeDoUpper(char *bytes, size_t length, const unsigned char table[256]);
void UpperCaseUtf8InPlace(char *bytes, size_t length);
void LowerCaseUtf8InPlace(char *bytes, size_t length);
void ApplyCaseTableWide(wchar_t *codePoints, size_t count, const unsigned char table[256]);
void UpperCaseWide(wchar_t *codePoints, size_t count);
void LowerCaseWide(wchar_t *codePoints, size_t count);
std::string CapitalizeFirstLetter(const std::string &text);

// Rewrites the text into a plain ASCII file name.
void SanitizeFileName(std::string &text);

// "&name;" (name matched in lower case) replaced from the map.
void DecodeNamedEntities(std::string &text, const std::map<std::string, std::string> &entities);
// Every character that is a key of the map becomes "&name;".
void EncodeNamedEntities(std::string &text, const std::map<char, std::string> &entities);
// "&#digits;" and "&xhexdigits;" become the UTF-8 form of their code point.
void DecodeNumericEntities(std::string &text);
// "U+0041 ('A')", or "U+3042" from 128 up.
std::string DescribeCodePoint(wchar_t codePoint);
