#pragma once
// The command-line actions of start-up: the program's command line is filed
// for the install overlay, and "ExportLuaInformation" and "version" end the
// program at once (the caller shuts down and returns).

#include <string>
#include <vector>

// Command lines waiting for the install overlay, each the arguments in order
// with the program path first; taken from the back.
extern std::vector<std::vector<std::string>> PendingCommandLines;

// True when the program should end now.
bool ProcessCommandLineActions();
// Writes the description of the Lua interface to "Save/Lua.xml"; false when
// the file could not be written.
bool ExportLuaInformation();
