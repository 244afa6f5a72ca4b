// MilkShape 3D ASCII models: the input is a memory file loaded as a model's
// geometry (no renderer, so nothing is compiled).

#include "FuzzSupport.h"
#include "RageModelGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::ScopedFileManager files;
	const std::string path = "/@mem/fuzz.txt";
	if (!Fuzz::ScopedFileManager::WriteFile(path, Fuzz::Bytes(data, size)))
		return 0;
	RageModelGeometry geometry;
	geometry.LoadMilkshapeAscii(path, true);
	geometry.HasPerVertexBones();
	return 0;
}
