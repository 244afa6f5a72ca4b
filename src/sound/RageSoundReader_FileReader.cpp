#include "RageSoundReader_FileReader.h"

#include "RageFile.h"
#include "RageFileObjMem.h"
#include "RageLog.h"
#include "RageSoundReader_WAV.h"
#include "RageUtil.h"
#include "RageUtil_FileHelpers.h"

#include <cctype>
#include <set>

namespace
{
	// Files smaller than this are read whole into memory when the caller asks.
	const int MAX_IN_MEMORY_BYTES = 50 * 1024;

	// The extensions of sound files; each names a format to try.
	const std::set<std::string> &SoundExtensions()
	{
		static const std::set<std::string> extensions = {"mp3", "oga", "ogg", "wav"};
		return extensions;
	}

	std::string Lowered(std::string text)
	{
		for (char &c : text)
			c = char(std::tolower(static_cast<unsigned char>(c)));
		return text;
	}

	// The reader a format name selects; null when that reader does not exist.
	RageSoundReader_FileReader *MakeReader(const std::string &format)
	{
		if (format == "wav")
			return new RageSoundReader_WAV;
		// "mp3", "oga" and "ogg" have no reader yet.
		return nullptr;
	}
}

RageSoundReader_FileReader *RageSoundReader_FileReader::OpenAsFormat(RageFileBasic *file, std::string &error,
                                                                     const std::string &format, bool &keepTrying)
{
	std::unique_ptr<RageFileBasic> owned(file);
	std::unique_ptr<RageSoundReader_FileReader> reader(MakeReader(format));
	if (!reader)
		return nullptr;

	const OpenResult result = reader->Open(owned.release());
	if (result != OPEN_OK)
	{
		const std::string readerError = reader->GetError();
		reader.reset();
		if (LOG != nullptr)
			LOG->LogTrace("Format %s failed: %s", format.c_str(), readerError.c_str());
		keepTrying = result != OPEN_FATAL;
		error = result == OPEN_WRONG_FORMAT ? std::string("Unknown file format") : readerError;
		return nullptr;
	}
	if (reader->GetNumChannels() > 2)
	{
		error = FormatString("%u channels (only mono and stereo are supported)", reader->GetNumChannels());
		keepTrying = false;
		return nullptr;
	}
	return reader.release();
}

RageSoundReader *RageSoundReader_FileReader::OpenFile(const std::string &path, std::string &error, bool *inMemory)
{
	std::unique_ptr<RageFileBasic> file;
	{
		auto opened = std::make_unique<RageFile>();
		if (!opened->Open(path, ModeRead))
		{
			error = opened->GetError();
			return nullptr;
		}
		file = std::move(opened);
	}

	if (inMemory != nullptr)
	{
		*inMemory = false;
		if (file->GetFileSize() < MAX_IN_MEMORY_BYTES)
		{
			auto memory = std::make_unique<RageFileObjMem>();
			if (!CopyFileContents(*file, *memory, error))
				return nullptr;
			memory->Seek(0);
			file = std::move(memory);
			*inMemory = true;
		}
	}

	std::set<std::string> formats = SoundExtensions();
	const std::string extension = Lowered(FileExtension(path));
	error.clear();
	bool keepTrying = true;
	RageSoundReader_FileReader *reader = nullptr;

	if (formats.count(extension) != 0)
	{
		reader = OpenAsFormat(file->Copy(), error, extension, keepTrying);
		if (reader != nullptr)
			return reader;
		formats.erase(extension);
		if (!keepTrying)
			return nullptr;
	}

	for (const std::string &format : formats)
	{
		reader = OpenAsFormat(file->Copy(), error, format, keepTrying);
		if (reader != nullptr)
		{
			if (LOG != nullptr)
				LOG->LogUser("Sound file", file->GetRealPath(), "is really %s.", format.c_str());
			return reader;
		}
		if (!keepTrying)
			return nullptr;
	}
	return nullptr;
}
