#pragma once
// The GL extension list as the start-up log shows it: sorted, one line per
// family ("  GL_ARB: multitexture, texture_float"), long families wrapped.

#include <string>
#include <vector>

// The log lines for a GL_EXTENSIONS string.
std::vector<std::string> FormatExtensionList(const std::string &sExtensions);
