#include "RageFileDriverDirectHelpers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RageLog.h"
#include "RageUtil.h"

bool CreateFolderPath(const std::string &path)
{
	std::string current = (!path.empty() && path[0] == '/') ? "/" : "";
	std::vector<std::string> parts;
	SplitString(path, "/", parts, true);

	for (size_t i = 0; i < parts.size(); ++i)
	{
		current += parts[i];
		if (mkdir(current.c_str(), 0777) == -1)
		{
			const int err = errno;
			if (err == EEXIST)
			{
				struct stat st;
				if (stat(current.c_str(), &st) == 0 && (st.st_mode & S_IFDIR) == 0)
				{
					LogAtLocation(__FILE__, __LINE__,
						      FormatString("Couldn't create %s: path exists and is not a directory",
								   current.c_str()),
						      true);
					return false;
				}
			}
			else
			{
				LogAtLocation(__FILE__, __LINE__,
					      FormatString("Couldn't create %s: %s", current.c_str(), strerror(err)), true);
				return false;
			}
		}
		current += "/";
	}
	return true;
}

bool SyncPathToDisk(const std::string &path, std::string &error)
{
	const int fd = open(path.c_str(), O_RDONLY);
	if (fd == -1)
	{
		error = strerror(errno);
		return false;
	}
	if (fsync(fd) == -1)
	{
		error = strerror(errno);
		close(fd);
		return false;
	}
	close(fd);
	return true;
}

bool HasDotComponent(const std::string &path)
{
	std::vector<std::string> parts;
	SplitString(path, "/", parts, true);
	for (const std::string &part : parts)
		if (part == "." || part == "..")
			return true;
	return false;
}
