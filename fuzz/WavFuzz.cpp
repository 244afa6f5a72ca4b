// WAV: the input is a memory file opened through the sound-file opener, which
// picks the reader by the ".wav" extension; an opened reader reports its
// channels and length.

#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "RageSoundReader_FileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::ScopedFileManager files;
	const std::string path = "/@mem/fuzz.wav";
	if (!Fuzz::ScopedFileManager::WriteFile(path, Fuzz::Bytes(data, size)))
		return 0;
	std::string error;
	bool inMemory = false;
	std::unique_ptr<RageSoundReader> reader(RageSoundReader_FileReader::OpenFile(path, error, &inMemory));
	if (reader != nullptr)
	{
		reader->GetNumChannels();
		reader->GetLength();
	}
	return 0;
}
