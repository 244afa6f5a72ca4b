#pragma once
// Time text and list helpers shared by the data-file readers and writers.

#include <string>
#include <utility>
#include <vector>

// "h:m:s", "m:s" or "s" (seconds may have a fraction) to seconds; unreadable
// pieces count as 0.
float TimeStringToSeconds(const std::string &sText);
// The numbers printed with "%d" and joined by the separator.
std::string JoinInts(const std::vector<int> &numbers, const std::string &sSeparator);
// Keeps only the points strictly closer than fTolerance to y = slope x + intercept.
void DropPointsFarFromLine(std::vector<std::pair<float, float>> &points, float fSlope, float fIntercept,
                           float fTolerance);
// Whether the text is in one of the comma-separated encodings: "utf-8",
// "english", "japanese", "korean". Any other name is a fatal error.
bool TextMatchesEncodings(const std::string &sText, const std::string &sEncodings);
