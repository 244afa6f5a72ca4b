#pragma once
// The fixed table of language codes and their English names, as the
// language choices show them.

#include <string>
#include <vector>

struct LanguageInfo
{
	const char *szIsoCode;
	const char *szEnglishName;
};
// Another subsystem's name for a row.
using LanguageEntry = LanguageInfo;

// Appends every row, in table order.
void ListLanguageInfos(std::vector<const LanguageInfo *> &out);
// The first row whose code equals `code` without regard to ASCII case; null when none.
const LanguageInfo *FindLanguageInfo(const std::string &code);
inline const LanguageInfo *FindLanguageByCode(const std::string &code) { return FindLanguageInfo(code); }
