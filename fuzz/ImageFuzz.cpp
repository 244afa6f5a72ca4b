// Images: the input is a memory file loaded as a picture (the format is found
// from the bytes, whatever the name says).

#include "FuzzSupport.h"
#include "RageSurface.h"
#include "RageSurface_Load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::ScopedFileManager files;
	const std::string path = "/@mem/fuzz.png";
	if (!Fuzz::ScopedFileManager::WriteFile(path, Fuzz::Bytes(data, size)))
		return 0;
	delete RageSurface_Load::LoadFile(path);
	return 0;
}
