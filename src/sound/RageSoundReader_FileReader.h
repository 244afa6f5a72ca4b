#pragma once
// Opens sound files with the reader their format needs.

#include "RageSoundReader.h"

#include <string>

class RageSoundReader_FileReader : public RageSoundReader
{
public:
	// A new reader that the caller owns, or null with `error` saying why. The
	// in-memory flag, when given, tells whether the file was read whole.
	static RageSoundReader *OpenFile(const std::string &path, std::string &error, bool *inMemory = nullptr);
};
