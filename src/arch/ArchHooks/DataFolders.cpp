#include "DataFolders.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
	std::string g_sDataFolderNote;
	std::string g_sUserDataFolder;

	const char *const PREFERENCE_KEY = "AdditionalSongFoldersWritable";

	// Present unless not found or the status query itself failed.
	bool IsPresent(const fs::file_status &status)
	{
		return status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
	}

	bool IsPresentNoFollow(const fs::path &path)
	{
		std::error_code ec;
		return IsPresent(fs::symlink_status(path, ec));
	}

	std::string JoinPath(const std::string &folder, const std::string &name)
	{
		return folder + "/" + name;
	}

	// Sum of the sizes of all regular files under folder (links to files count
	// with the file's size); stops at the first error with the sum so far.
	uint64_t TreeSize(const fs::path &folder)
	{
		uint64_t total = 0;
		std::error_code ec;
		fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
		for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
		{
			std::error_code entryError;
			if (!it->is_regular_file(entryError))
			{
				if (entryError)
					break;
				continue;
			}
			const uintmax_t size = it->file_size(entryError);
			if (entryError)
				break;
			total += size;
		}
		return total;
	}

	void LinkSource(const std::string &source, const std::string &target)
	{
		std::error_code ec;
		const fs::path linkText = fs::read_symlink(source, ec);
		if (!ec)
			fs::create_directory_symlink(linkText, target, ec);
		if (ec)
		{
			g_sDataFolderNote =
				"Data folder: couldn't link " + target + " where " + source + " links: " + ec.message();
			return;
		}
		g_sDataFolderNote =
			"Data folder: " + target + " links to " + linkText.string() + ", as " + source + " does";
	}

	void RenameSource(const std::string &source, const std::string &target)
	{
		std::error_code ec;
		fs::rename(source, target, ec);
		if (ec)
			g_sDataFolderNote = "Data folder: couldn't rename " + source + " to " + target + ": " + ec.message();
		else
			g_sDataFolderNote = "Data folder: " + source + " renamed to " + target;
	}

	struct CopyOutcome
	{
		std::vector<std::string> linked;
		std::vector<std::string> notCopied;
		bool songsLeft = false;
	};

	void CopyEntry(const fs::directory_entry &entry, const std::string &target, uint64_t songsLimit,
		CopyOutcome &outcome)
	{
		const std::string name = entry.path().filename().string();
		if (name == "Cache" || name == "Logs")
			return;
		if (name == "Songs" && TreeSize(entry.path()) > songsLimit)
		{
			outcome.songsLeft = true;
			return;
		}
		const std::string destination = JoinPath(target, name);
		if (name == "Songs" || name == "Packages")
		{
			std::error_code ec;
			const bool isLink = entry.is_symlink(ec);
			const bool isFolder = !isLink && entry.is_directory(ec);
			if (isFolder && LinkFolderTree(entry.path().string(), destination))
			{
				outcome.linked.push_back(name);
				return;
			}
		}
		std::error_code ec;
		fs::copy(entry.path(), destination,
			fs::copy_options::skip_existing | fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
		if (ec)
			outcome.notCopied.push_back(name + " (" + ec.message() + ")");
	}

	void CopySource(const std::string &source, const std::string &target, uint64_t songsLimit)
	{
		std::error_code ec;
		fs::create_directories(target, ec);

		CopyOutcome outcome;
		fs::directory_iterator it(source, ec);
		for (; !ec && it != fs::directory_iterator(); it.increment(ec))
			CopyEntry(*it, target, songsLimit, outcome);

		if (outcome.songsLeft)
			AddWritableSongFolder(JoinPath(JoinPath(target, "Save"), "Preferences.ini"), JoinPath(source, "Songs"));

		std::string note = "Data folder: Korrindale's things copied from " + source + " to " + target;
		for (const std::string &name : outcome.linked)
			note += "; " + name + " linked, not copied";
		if (outcome.songsLeft)
			note += std::string("; its songs are read where they are (") + PREFERENCE_KEY + ")";
		for (const std::string &entry : outcome.notCopied)
			note += "; not copied: " + entry;
		g_sDataFolderNote = note;
	}

	std::vector<std::string> ReadLines(const std::string &path)
	{
		std::vector<std::string> lines;
		std::ifstream in(path, std::ios::binary);
		std::string line;
		while (std::getline(in, line))
		{
			if (!line.empty() && line.back() == '\r')
				line.pop_back();
			lines.push_back(line);
		}
		return lines;
	}

	// Writes the lines with CRLF ends to a temporary file and moves it into place,
	// so the file is replaced whole or not at all.
	void WriteLines(const std::string &path, const std::vector<std::string> &lines)
	{
		std::error_code ec;
		fs::create_directories(fs::path(path).parent_path(), ec);
		const std::string temporary = path + ".new";
		{
			std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
			if (!out)
				return;
			for (const std::string &line : lines)
				out << line << "\r\n";
			out.flush();
			if (!out)
			{
				out.close();
				fs::remove(temporary, ec);
				return;
			}
		}
		fs::rename(temporary, path, ec);
		if (ec)
			fs::remove(temporary, ec);
	}
}

const std::vector<std::string> &ContentFolders()
{
	static const std::vector<std::string> folders = {"Announcers", "BGAnimations", "BackgroundEffects",
		"BackgroundTransitions", "Cache", "CDTitles", "Characters", "Courses", "Downloads", "Logs", "NoteSkins",
		"Packages", "Save", "Screenshots", "Songs", "RandomMovies", "Themes"};
	return folders;
}

std::string HomeFolder()
{
	const char *home = std::getenv("HOME");
	return home != nullptr ? std::string(home) : std::string(".");
}

std::string UserDataFolderIn(const std::string &home)
{
	return home + "/.korrindale";
}

std::string OldSharedFolderIn(const std::string &home)
{
	return home + "/.parrowind";
}

const std::string &GetDataFolderNote()
{
	return g_sDataFolderNote;
}

const std::string &GetUserDataFolder()
{
	return g_sUserDataFolder;
}

void MigrateDataFolder(const std::string &source, const std::string &target, bool move, uint64_t songsLimit)
{
	g_sUserDataFolder = target;
	g_sDataFolderNote.clear();
	try
	{
		CopyDataFolder(source, target, move, songsLimit);
	}
	catch (const std::exception &e)
	{
		g_sDataFolderNote = "Data folder: " + target + " was left as it is: " + e.what();
	}
}

void CopyDataFolder(const std::string &source, const std::string &target, bool move, uint64_t songsLimit)
{
	if (IsPresentNoFollow(target) || !IsPresentNoFollow(source))
		return;

	std::error_code ec;
	if (fs::is_symlink(fs::symlink_status(source, ec)))
	{
		LinkSource(source, target);
		return;
	}
	if (!HoldsOwnData(source))
		return;
	if (move)
		RenameSource(source, target);
	else
		CopySource(source, target, songsLimit);
}

bool HoldsOwnData(const std::string &folder)
{
	std::error_code ec;
	if (fs::is_directory(JoinPath(folder, "Save/Korrindale"), ec))
		return true;
	return fs::is_directory(JoinPath(folder, "Packages/Korrindale"), ec);
}

bool LinkFolderTree(const std::string &source, const std::string &target)
{
	std::error_code ec;
	fs::create_directories(target, ec);
	if (ec)
		return false;

	const fs::path sourcePath(source);
	fs::recursive_directory_iterator it(sourcePath, fs::directory_options::skip_permission_denied, ec);
	for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
	{
		const fs::directory_entry &entry = *it;
		const fs::path destination = fs::path(target) / entry.path().lexically_relative(sourcePath);
		std::error_code entryError;
		if (entry.is_symlink(entryError))
		{
			if (!IsPresentNoFollow(destination))
				fs::copy_symlink(entry.path(), destination, entryError);
		}
		else if (entry.is_directory(entryError))
		{
			fs::create_directories(destination, entryError);
		}
		else if (entry.is_regular_file(entryError))
		{
			if (!IsPresent(fs::status(destination, entryError)))
			{
				fs::create_hard_link(entry.path(), destination, entryError);
				if (entryError)
					return false;
			}
		}
	}
	return !ec;
}

void AddWritableSongFolder(const std::string &preferencesFile, const std::string &folder)
{
	std::vector<std::string> lines = ReadLines(preferencesFile);
	const std::string keyPrefix = std::string(PREFERENCE_KEY) + "=";

	std::optional<size_t> insertAt;
	bool inOptions = false;
	bool sawOptions = false;
	bool replaced = false;
	for (size_t i = 0; i < lines.size(); ++i)
	{
		std::string &line = lines[i];
		if (!line.empty() && line[0] == '[')
		{
			if (inOptions)
			{
				insertAt = i;
				break;
			}
			if (line == "[Options]")
			{
				inOptions = sawOptions = true;
				insertAt = i + 1;
			}
			continue;
		}
		if (!inOptions)
			continue;
		if (line.compare(0, keyPrefix.size(), keyPrefix) == 0)
		{
			const std::string oldValue = line.substr(keyPrefix.size());
			line = keyPrefix + (oldValue.empty() ? folder : oldValue + "," + folder);
			replaced = true;
			break;
		}
		insertAt = i + 1;
	}

	if (!replaced)
	{
		if (!sawOptions)
		{
			lines.push_back("[Options]");
			insertAt = lines.size();
		}
		lines.insert(lines.begin() + std::ptrdiff_t(*insertAt), keyPrefix + folder);
	}
	WriteLines(preferencesFile, lines);
}
