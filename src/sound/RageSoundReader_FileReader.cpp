#include "RageSoundReader_FileReader.h"

RageSoundReader *RageSoundReader_FileReader::OpenFile(const std::string &path, std::string &error, bool *inMemory)
{
	// No format readers are built yet: no sound file can be opened.
	if (inMemory != nullptr)
		*inMemory = false;
	error = "No sound reader can open \"" + path + "\".";
	return nullptr;
}
