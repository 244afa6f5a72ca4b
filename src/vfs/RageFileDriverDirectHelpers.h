#pragma once
// Operating-system helpers of the folder drivers.

#include <string>

// Creates every missing folder of an operating-system path; false (with a
// warning) when one cannot be made.
bool CreateFolderPath(const std::string &path);
// Forces a file or folder to disk through a descriptor of its own.
bool SyncPathToDisk(const std::string &path, std::string &error);
// True when the path has a "." or ".." component.
bool HasDotComponent(const std::string &path);
