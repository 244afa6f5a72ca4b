#pragma once
// Whole-file operations over the virtual file system, and redirect files: a
// file with the extension "redir" whose first line names another file,
// relative to the redirect's folder and usually without its extension.

#include <string>
#include <vector>

class RageFileBasic;

// Copies the rest of an open source into an open destination in chunks and
// flushes it. On failure fills sError and returns false; what was written so
// far stays in the destination for the caller to discard.
bool CopyFileContents(RageFileBasic &source, RageFileBasic &destination, std::string &sError);
// True when the destination was written whole and committed; a failed copy
// leaves the destination as it was.
bool FileCopy(const std::string &sSourcePath, const std::string &sDestinationPath);
// Appends the file's lines, without their line ends, to `lines`.
bool GetFileContents(const std::string &sPath, std::vector<std::string> &lines);
// True when the path is empty, names nothing, or lists nothing.
bool IsFolderEmpty(const std::string &sPath);
// The path with every redirect followed; "" when a redirect file is empty or
// unreadable. A missing, ambiguous or circular target is a fatal error.
std::string FollowRedirects(const std::string &sPath);
