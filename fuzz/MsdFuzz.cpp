// MSD tag files: the input is parsed with and without unescaping, and every
// parameter is read back.

#include "FuzzSupport.h"
#include "MsdFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string input = Fuzz::Bytes(data, size);
	for (const bool unescape : {false, true})
	{
		MsdFile msd;
		msd.LoadFromString(input, unescape);
		for (unsigned value = 0; value < msd.GetNumValues(); ++value)
			for (unsigned param = 0; param <= msd.GetNumParams(value); ++param)
				msd.GetParam(value, param);
	}
	return 0;
}
