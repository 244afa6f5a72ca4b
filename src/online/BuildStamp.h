#pragma once

#include <string>

// The 12-digit build stamp "YYYYMMDDhhmm" when it is a plausible date and
// time in the 2000s, otherwise "". Decided once per process.
std::string GetBuildStamp();
