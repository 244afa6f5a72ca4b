// Zip mounts: the input is an archive in a memory file, mounted with the "zip"
// driver as a package is; every member is read whole and with seeks, and a
// member that is itself a zip is mounted and read the same way (one level, as
// packages nest).

#include <algorithm>
#include <cctype>
#include <vector>

#include "FuzzSupport.h"
#include "RageFile.h"
#include "RageFileManager.h"
#include "RageUtil.h"

namespace
{
	bool IsZipName(const std::string &path)
	{
		std::string extension = FileExtension(path);
		std::transform(extension.begin(), extension.end(), extension.begin(),
			[](unsigned char c) { return static_cast<char>(std::tolower(c)); });
		return extension == "zip";
	}

	void ReadEveryMember(const std::string &mountPoint, int depth)
	{
		std::vector<std::string> members;
		GetDirListingRecursive(mountPoint, "*", members);
		for (const std::string &member : members)
		{
			RageFile file;
			if (!file.Open(member, ModeRead))
				continue;
			std::string bytes;
			file.Read(bytes, -1);
			// Readers of members seek (sound files, fonts): back into the middle, then to the start.
			char piece[16];
			file.Seek(std::max(1, file.GetFileSize() / 2));
			file.ReadBuffer(piece, sizeof(piece));
			file.Seek(0);
			file.ReadBuffer(piece, sizeof(piece));
			file.Close();

			if (depth > 0 || !IsZipName(member))
				continue;
			const std::string nested = "/@fuzz-nested/";
			if (FILEMAN->Mount("zip", member, nested))
			{
				ReadEveryMember(nested, depth + 1);
				FILEMAN->Unmount("zip", member, nested);
			}
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::ScopedFileManager files;
	const std::string archive = "/@mem/fuzz.zip";
	if (!Fuzz::ScopedFileManager::WriteFile(archive, Fuzz::Bytes(data, size)))
		return 0;
	if (!FILEMAN->Mount("zip", archive, "/@fuzz/"))
		return 0;
	ReadEveryMember("/@fuzz/", 0);
	FILEMAN->Unmount("zip", archive, "/@fuzz/");
	return 0;
}
