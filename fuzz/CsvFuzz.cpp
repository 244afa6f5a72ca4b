// CSV: the input is read as a table, which is written and read again.

#include "CsvFile.h"
#include "FuzzSupport.h"
#include "RageFileObjMem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::EnsureLog();
	RageFileObjMem file;
	file.SetString(Fuzz::Bytes(data, size));
	CsvFile csv;
	if (!csv.LoadFromOpenFile(file))
		return 0;
	RageFileObjMem written;
	csv.SaveToOpenFile(written);
	written.Seek(0);
	CsvFile again;
	again.LoadFromOpenFile(written);
	return 0;
}
