#pragma once
// The game's data folders: the content folders mounted writable, the per-user
// data folder ~/.korrindale, and the migration that fills it at the first
// start from an older ~/.parrowind of the engine family.

#include <cstdint>
#include <string>
#include <vector>

// The 17 folders mounted writable, each at "/" + name, in mount order.
const std::vector<std::string> &ContentFolders();

// $HOME, or "." when HOME is not set (an empty value is kept).
std::string HomeFolder();
// home + "/.korrindale" and home + "/.parrowind"; nothing is trimmed.
std::string UserDataFolderIn(const std::string &home);
std::string OldSharedFolderIn(const std::string &home);

// One line saying what the migration did, for the log; empty when it did nothing.
const std::string &GetDataFolderNote();
// The per-user data folder once per-user mounting began; empty in portable mode.
const std::string &GetUserDataFolder();

// Stores the target as the per-user folder, then runs CopyDataFolder. A standard
// exception ends the migration with a note; the start goes on.
void MigrateDataFolder(const std::string &source, const std::string &target, bool move, uint64_t songsLimit);
// Builds target from source when target is absent and source holds Korrindale's
// things: a link for a linked source, a rename when moving, otherwise a copy in
// which Songs and Packages are hard-linked where possible and a Songs folder
// larger than songsLimit bytes stays where it is (added to the new preferences).
void CopyDataFolder(const std::string &source, const std::string &target, bool move, uint64_t songsLimit);
// True when folder holds "Save/Korrindale" or "Packages/Korrindale" as a folder.
bool HoldsOwnData(const std::string &folder);
// Hard-links every file of the source tree into target; false on the first failure.
bool LinkFolderTree(const std::string &source, const std::string &target);
// Adds folder to "AdditionalSongFoldersWritable" in the [Options] section of the
// preferences file, creating the key, the section or the file as needed.
void AddWritableSongFolder(const std::string &preferencesFile, const std::string &folder);
