// Unpacking zip archives into folders of the virtual file system, and packing
// folders into archives, through libzip over RageFile handles.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <zip.h>

#include "FileSet.h"
#include "RageFile.h"
#include "RageFileDriver.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "ScriptFileAccess.h"

namespace
{
	void Warn(const std::string &text)
	{
		if (LOG != nullptr)
			LOG->LogWarning("%s", text.c_str());
	}

	// A libzip source reading the archive through its RageFile.
	struct ArchiveSource
	{
		RageFile *file = nullptr;
		zip_int64_t size = 0;
		zip_int64_t position = 0;
		zip_error_t error{};
	};

	zip_int64_t ArchiveSourceCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
	{
		auto *source = static_cast<ArchiveSource *>(userdata);
		switch (command)
		{
		case ZIP_SOURCE_OPEN:
			source->position = 0;
			return 0;
		case ZIP_SOURCE_READ:
		{
			if (source->file->Seek(int(source->position)) != source->position)
			{
				zip_error_set(&source->error, ZIP_ER_SEEK, 0);
				return -1;
			}
			const int got = source->file->ReadBuffer(data, size_t(std::min<zip_uint64_t>(length, 1 << 30)));
			if (got == -1)
			{
				zip_error_set(&source->error, ZIP_ER_READ, 0);
				return -1;
			}
			source->position += got;
			return got;
		}
		case ZIP_SOURCE_SEEK:
		{
			const zip_int64_t offset =
				zip_source_seek_compute_offset(zip_uint64_t(source->position), zip_uint64_t(source->size),
							       data, length, &source->error);
			if (offset < 0)
				return -1;
			source->position = offset;
			return 0;
		}
		case ZIP_SOURCE_TELL:
			return source->position;
		case ZIP_SOURCE_STAT:
		{
			auto *st = static_cast<zip_stat_t *>(data);
			zip_stat_init(st);
			st->size = zip_uint64_t(source->size);
			st->valid |= ZIP_STAT_SIZE;
			return sizeof(zip_stat_t);
		}
		case ZIP_SOURCE_ERROR:
			return zip_error_to_data(&source->error, data, length);
		case ZIP_SOURCE_CLOSE:
		case ZIP_SOURCE_FREE:
			return 0;
		case ZIP_SOURCE_SUPPORTS:
			return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
							      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
							      ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
		default:
			zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
			return -1;
		}
	}

	std::string ArchiveError(zip_t *archive)
	{
		return zip_error_strerror(zip_get_error(archive));
	}

	// The entry name with `levels` leading folders removed; empty to skip it.
	std::string StripLeadingFolders(std::string name, int levels)
	{
		if (!name.empty() && name.back() == '/')
			name.pop_back();
		for (int i = 0; i < levels; ++i)
		{
			const size_t slash = name.find('/');
			if (slash == std::string::npos)
				return std::string();
			name.erase(0, slash + 1);
		}
		return name;
	}

	bool LeavesTarget(const std::string &name)
	{
		std::string check = "/" + name + "/";
		BackslashesToSlashes(check);
		return check.find("/../") != std::string::npos;
	}

	// Streams one entry into a new file that replaces the old one only when
	// complete. False with a warning on any failure; the old file stays.
	bool ExtractEntry(zip_t *archive, zip_uint64_t index, const std::string &destination)
	{
		RageFile out;
		if (!out.Open(destination, ModeWrite))
		{
			Warn(FormatString("Could not write to %s: %s", destination.c_str(), out.GetError().c_str()));
			return false;
		}

		zip_file_t *entry = zip_fopen_index(archive, index, 0);
		if (entry == nullptr)
		{
			Warn(FormatString("Could not write to %s: %s", destination.c_str(), ArchiveError(archive).c_str()));
			out.Discard();
			return false;
		}

		std::string error;
		char buffer[65536];
		for (;;)
		{
			const zip_int64_t got = zip_fread(entry, buffer, sizeof(buffer));
			if (got < 0)
			{
				error = zip_error_strerror(zip_file_get_error(entry));
				break;
			}
			if (got == 0)
				break;
			if (out.Write(buffer, size_t(got)) != int(got))
			{
				error = out.GetError();
				if (error.empty())
					error = "Partial write";
				break;
			}
		}
		zip_fclose(entry);

		if (!error.empty())
		{
			Warn(FormatString("Could not write to %s: %s", destination.c_str(), error.c_str()));
			out.Discard();
			return false;
		}
		if (!out.Close())
		{
			Warn(FormatString("Could not write to %s: %s", destination.c_str(), out.GetError().c_str()));
			return false;
		}
		return true;
	}

	bool UnzipArchive(const std::string &archivePath, const std::string &targetIn, int stripLevels,
			  bool fromScript)
	{
		std::string target = targetIn;
		if (target.empty() || target.back() != '/')
			target += "/";

		RageFile file;
		if (!file.Open(archivePath, ModeRead))
		{
			Warn(FormatString("Could not unzip %s: %s", archivePath.c_str(), file.GetError().c_str()));
			return false;
		}

		ArchiveSource context;
		context.file = &file;
		context.size = file.GetFileSize();
		zip_error_init(&context.error);
		zip_error_t error;
		zip_error_init(&error);
		zip_source_t *source = zip_source_function_create(ArchiveSourceCallback, &context, &error);
		zip_t *archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
		if (archive == nullptr)
		{
			Warn(FormatString("Could not unzip %s: %s", archivePath.c_str(), zip_error_strerror(&error)));
			zip_source_free(source);
			zip_error_fini(&error);
			zip_error_fini(&context.error);
			return false;
		}
		zip_error_fini(&error);

		bool ok = true;
		const zip_int64_t count = zip_get_num_entries(archive, 0);
		for (zip_int64_t i = 0; ok && i < count; ++i)
		{
			zip_stat_t st;
			if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
			{
				Warn(FormatString("Could not unzip %s: %s", archivePath.c_str(), ArchiveError(archive).c_str()));
				ok = false;
				break;
			}
			const std::string stored = st.name;
			const bool isFolder = !stored.empty() && stored.back() == '/';
			const std::string name = StripLeadingFolders(stored, stripLevels);
			if (name.empty())
				continue;
			if (LeavesTarget(name))
			{
				Warn(FormatString("Not unzipping \"%s\" from %s: it leaves the target folder", name.c_str(),
						  archivePath.c_str()));
				continue;
			}

			const std::string destination = target + name;
			if (FILEMAN->IsPathProtected(destination) ||
			    (fromScript && ScriptFileAccess::IsInCredentialFolder(destination)))
			{
				Warn(FormatString("Overwriting %s is not allowed", destination.c_str()));
				continue;
			}

			if (isFolder)
			{
				FILEMAN->CreateDir(destination + "/");
				continue;
			}
			ok = ExtractEntry(archive, zip_uint64_t(i), destination);
		}

		zip_discard(archive);
		zip_error_fini(&context.error);
		return ok;
	}

	void CollectFiles(const std::string &source, const std::string &relative, const std::set<std::string> &exclude,
			  std::vector<std::string> &out)
	{
		std::vector<std::string> names;
		FILEMAN->GetDirListing(source + relative + "*", names, false, false);
		for (const std::string &name : names)
		{
			if (exclude.count(LowerAscii(name)) != 0)
				continue;
			if (FILEMAN->GetFileType(source + relative + name) == FileTypeFolder)
				CollectFiles(source, relative + name + "/", exclude, out);
			else
				out.push_back(relative + name);
		}
	}

	// Adds one file's bytes; the archive keeps its own copy until it is closed.
	bool AddEntry(zip_t *archive, const std::string &name, const std::string &bytes, std::string &error)
	{
		void *copy = std::malloc(std::max<size_t>(bytes.size(), 1));
		std::memcpy(copy, bytes.data(), bytes.size());
		zip_source_t *data = zip_source_buffer(archive, copy, bytes.size(), 1);
		if (data == nullptr)
		{
			std::free(copy);
			error = ArchiveError(archive);
			return false;
		}
		const zip_int64_t index = zip_file_add(archive, name.c_str(), data, 0);
		if (index < 0)
		{
			zip_source_free(data);
			error = ArchiveError(archive);
			return false;
		}
		// A fixed time as a DOS date and time (1980-01-01 00:00): the local
		// time zone never enters the bytes.
		if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0 ||
		    zip_file_set_dostime(archive, zip_uint64_t(index), 0, 0x0021, 0) != 0)
		{
			error = ArchiveError(archive);
			return false;
		}
		return true;
	}

	// Closes the in-memory archive and takes its bytes.
	bool FinishArchive(zip_t *archive, zip_source_t *buffer, std::string &bytes, std::string &error)
	{
		if (zip_close(archive) != 0)
		{
			error = ArchiveError(archive);
			zip_discard(archive);
			return false;
		}
		zip_stat_t st;
		if (zip_source_stat(buffer, &st) != 0 || zip_source_open(buffer) != 0)
		{
			error = zip_error_strerror(zip_source_error(buffer));
			return false;
		}
		bytes.resize(size_t(st.size));
		const zip_int64_t got = bytes.empty() ? 0 : zip_source_read(buffer, bytes.data(), st.size);
		zip_source_close(buffer);
		if (got != zip_int64_t(st.size))
		{
			error = zip_error_strerror(zip_source_error(buffer));
			return false;
		}
		return true;
	}
}

bool RageFileManager::Unzip(const std::string &archive, const std::string &targetFolder, int stripLevels)
{
	return UnzipArchive(archive, targetFolder, stripLevels, false);
}

bool ScriptFileAccess::UnzipForScript(const std::string &archive, const std::string &target, int stripLevels)
{
	return UnzipArchive(archive, target, stripLevels, true);
}

bool RageFileManager::Zip(const std::string &sourceIn, const std::string &archivePath,
			  const std::vector<std::string> &exclude)
{
	std::string source = sourceIn;
	if (source.empty() || source.back() != '/')
		source += "/";

	std::set<std::string> excluded;
	for (const std::string &name : exclude)
		excluded.insert(LowerAscii(name));

	std::vector<std::string> paths;
	CollectFiles(source, "", excluded, paths);
	std::sort(paths.begin(), paths.end());

	std::string bytes;
	if (paths.empty())
	{
		// libzip writes nothing for an archive without entries; this is the
		// valid empty archive: an end record alone.
		bytes.assign("PK\5\6", 4);
		bytes.append(18, '\0');
	}
	else
	{
		zip_error_t error;
		zip_error_init(&error);
		zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
		zip_t *archive = buffer != nullptr ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
		zip_error_fini(&error);
		if (archive == nullptr)
		{
			zip_source_free(buffer);
			Warn(FormatString("Could not zip %s", source.c_str()));
			return false;
		}
		// Keeps the buffer alive after the archive is closed, to read it back.
		zip_source_keep(buffer);

		for (const std::string &path : paths)
		{
			RageFile file;
			std::string contents;
			if (!file.Open(source + path, ModeRead) || file.Read(contents, -1) == -1)
			{
				Warn(FormatString("Could not zip %s: %s", (source + path).c_str(), file.GetError().c_str()));
				zip_discard(archive);
				zip_source_free(buffer);
				return false;
			}
			std::string addError;
			if (!AddEntry(archive, path, contents, addError))
			{
				Warn(FormatString("Could not zip %s: %s", (source + path).c_str(), addError.c_str()));
				zip_discard(archive);
				zip_source_free(buffer);
				return false;
			}
		}

		std::string finishError;
		const bool finished = FinishArchive(archive, buffer, bytes, finishError);
		zip_source_free(buffer);
		if (!finished)
		{
			Warn(FormatString("Could not zip %s: %s", source.c_str(), finishError.c_str()));
			return false;
		}
	}

	RageFile out;
	bool written = out.Open(archivePath, ModeWrite);
	if (written && out.Write(bytes.data(), bytes.size()) != int(bytes.size()))
	{
		const std::string error = out.GetError();
		out.Discard(); // the old archive stays
		out.StoreError(error);
		written = false;
	}
	if (written)
		written = out.Close();
	if (!written)
		Warn(FormatString("Could not write %s: %s", archivePath.c_str(), out.GetError().c_str()));
	return written;
}
